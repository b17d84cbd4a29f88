// The page around the game: its arguments from the address, touch rules,
// sound started by the first tap, the one-time storage notice, and the
// service worker that keeps the game for offline starts.
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const status = document.getElementById('status');
  const notice = document.getElementById('notice');

  // Address parameters the game takes: ?level=7, ?autoplay=1-3, ?ads=offline,
  // ?services=missing, ?seed=5.
  const args = ['--assets', '/assets'];
  const params = new URLSearchParams(location.search);
  for (const name of ['level', 'autoplay', 'ads', 'services', 'seed']) {
    if (params.has(name)) args.push('--' + name, params.get(name));
  }

  let syncing = false;
  const notices = {
    storage: 'This browser does not let the game store anything: you can play, but your progress will not be kept.',
  };

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: (text) => console.log(text),
    // The game's error lines are console errors.
    printErr: (text) => console.error(text),
    // Called by the game when the browser refuses its storage (once).
    decantNotice: (what) => {
      notice.textContent = notices[what] || what;
      notice.hidden = false;
      setTimeout(() => { notice.hidden = true; }, 6000);
    },
    // The game's data folder (analytics log, crash reports; the preference
    // store is kept apart, see engine/platform/web/BrowserStorage) lives in the
    // browser's IndexedDB: read before the game starts, written when the page
    // is hidden.
    preRun: [() => {
      const FS = Module.FS;
      try {
        FS.mkdir('/libsdl');
        FS.mount(FS.filesystems.IDBFS, {}, '/libsdl');
      } catch (e) {
        return;
      }
      Module.addRunDependency('decant-data');
      FS.syncfs(true, (e) => {
        if (e) console.warn('saved data cannot be read:', e.message || e);
        Module.removeRunDependency('decant-data');
      });
    }],
    decantSyncData: () => {
      if (syncing || !Module.FS) return;
      syncing = true;
      Module.FS.syncfs(false, (e) => {
        syncing = false;
        if (e) console.warn('saved data cannot be written:', e.message || e);
      });
    },
    monitorRunDependencies: (left) => {
      status.textContent = left ? 'Loading…' : '';
    },
  };

  // The first frame hides the loading text.
  new PerformanceObserver((list) => {
    if (list.getEntries().some((e) => e.name === 'decant-first-frame')) status.hidden = true;
  }).observe({ entryTypes: ['mark'] });

  // No scrolling, zooming, long-press menu or double-tap zoom while playing.
  const stop = (e) => e.preventDefault();
  document.addEventListener('touchmove', stop, { passive: false });
  document.addEventListener('gesturestart', stop);
  document.addEventListener('contextmenu', stop);
  document.addEventListener('dblclick', stop);
  document.addEventListener('selectstart', stop);

  // Browsers start sound only from a tap: resume the game's audio on each
  // tap until it runs; hold it while the page is hidden.
  const audio = () => Module.SDL2 && Module.SDL2.audioContext;
  const resume = () => {
    const ctx = audio();
    if (ctx && ctx.state === 'suspended' && !document.hidden) ctx.resume();
  };
  for (const type of ['pointerup', 'touchend', 'mouseup', 'keydown']) {
    document.addEventListener(type, resume, { capture: true });
  }
  document.addEventListener('visibilitychange', () => {
    const ctx = audio();
    if (!ctx) return;
    if (document.hidden) ctx.suspend(); else resume();
  });

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('service worker:', e.message));
  }
})();
