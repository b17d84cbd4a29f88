// The page around the game: what the browser must have, the download with
// its progress bar, the address parameters (each checked by the game; a bad
// one is left out with one line on screen), touch rules, sound started by the
// first tap, the storage notices, the back gesture kept in the game, plain
// words when the game cannot start, and the service worker that keeps the game
// for offline starts.
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const status = document.getElementById('status');
  const notice = document.getElementById('notice');
  const problem = document.getElementById('problem');
  const bar = document.getElementById('bar');
  // Bytes of the two big files, and the levels packed with the program; both
  // filled in by scripts/web-build.sh.
  const SIZES = {};
  const FIRST_LEVELS = 0;

  // Address parameters the game takes: ?level=7, ?autoplay=1-3, ?ads=offline,
  // ?services=missing, ?seed=5.
  const args = ['--assets', '/assets'];
  const params = new URLSearchParams(location.search);
  const known = ['level', 'autoplay', 'ads', 'services', 'seed'];
  const wanted = [];
  for (const [name, value] of params) {
    if (known.includes(name)) wanted.push([name, value]);
  }

  let started = false;
  // The game cannot run or did not start: plain words instead of a blank page.
  const showProblem = (text) => {
    if (started) return;
    status.hidden = true;
    problem.textContent = text;
    problem.hidden = false;
  };
  // WebGL is looked for only when the game did not start: a probe's context at
  // every start would cost the page tens of milliseconds before the first frame.
  const hasWebGL = () => {
    const gl = document.createElement('canvas').getContext('webgl');
    const probe = gl && gl.getExtension('WEBGL_lose_context');
    if (probe) probe.loseContext();
    return gl !== null;
  };
  const failedToStart = (what) => {
    if (started) return;
    if (!hasWebGL()) {
      showProblem('This browser cannot draw the game: WebGL is switched off or not available. Turn on hardware acceleration in the browser\'s settings, or try another browser.');
    } else {
      showProblem(`The game could not start: ${what}. Reload the page to try again; if it keeps happening, try another browser.`);
    }
  };

  // What the program needs of the browser: WebAssembly with exceptions and
  // tail calls (checked on two tiny modules), and WebGL to draw with (see failedToStart).
  const lacking = (() => {
    if (typeof WebAssembly !== 'object' || !WebAssembly.validate) return 'WebAssembly';
    const head = [0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, 1, 4, 1, 0x60, 0, 0, 3, 2, 1, 0];
    const valid = (code) => { try { return WebAssembly.validate(new Uint8Array(head.concat(code))); } catch (e) { return false; } };
    if (!valid([10, 8, 1, 6, 0, 6, 0x40, 0x19, 0x0b, 0x0b])) return 'WebAssembly exceptions';
    if (!valid([10, 6, 1, 4, 0, 0x12, 0, 0x0b])) return 'WebAssembly tail calls';
    return null;
  })();
  if (lacking) {
    showProblem(`This browser cannot run the game: it lacks ${lacking}. Update the browser, or open the page in a recent Chrome, Edge, Firefox or Safari.`);
    return;
  }
  // The player's progress is read from the browser's store while the program downloads.
  const stored = DecantStore.open('decant/prefs.sqlite', 'decant/prefs.sqlite');
  stored.catch(() => {});

  let syncing = false;
  const notices = {
    storage: 'This browser does not let the game store anything: you can play, but your progress will not be kept.',
    unavailable: 'The browser refused to save your progress: it is kept while the game is open, and saved as soon as the browser lets it.',
    full: 'The browser\'s storage for this site is full: your progress is kept while the game is open, and saved as soon as there is room.',
    saved: 'Your progress is saved.',
  };
  const tellNotice = (what) => {
    notice.textContent = notices[what] || what;
    notice.hidden = false;
    clearTimeout(tellNotice.timer);
    tellNotice.timer = setTimeout(() => { notice.hidden = true; }, what === 'saved' ? 3000 : 8000);
  };
  DecantStore.onChange(tellNotice);

  // Each address parameter checked by the game, then the game started.
  const startGame = () => {
    const ignored = [];
    for (const [name, value] of wanted) {
      const wrong = Module.ccall('decant_check_argument', 'string', ['string', 'string'], [name, value]);
      if (wrong) ignored.push(`${name}=${value} (${wrong})`); else args.push('--' + name, value);
    }
    if (ignored.length) tellNotice(`Ignored ${ignored.join(', ')}.`);
    try {
      Module.callMain(args);
    } catch (e) {
      if (e && e.name !== 'ExitStatus') failedToStart(e.message || String(e));
    }
  };

  // The rest of the level pack (levels.pack: "NUMBER<TAB>FILE TEXT" lines),
  // fetched once and written among the packed levels.
  let later = null;
  const laterLevels = () => {
    later = later || fetch('levels.pack').then((response) => {
      if (!response.ok) throw new Error(`HTTP ${response.status}`);
      return response.text();
    }).then((text) => {
      for (const line of text.split('\n')) {
        const tab = line.indexOf('\t');
        if (tab > 0) Module.FS.writeFile(`/assets/levels/level_${line.slice(0, tab)}`, line.slice(tab + 1));
      }
    }).catch((e) => console.warn('the later levels did not load:', e.message || e));
    return later;
  };

  window.Module = {
    canvas: canvas,
    // The game starts once its parameters are checked (onRuntimeInitialized).
    noInitialRun: true,
    print: (text) => console.log(text),
    // The game's error lines are console errors; before the first frame, an
    // error line of the game's is why it did not start.
    printErr: (text) => {
      console.error(text);
      if (text.startsWith('decant: ')) failedToStart(text.slice(8));
    },
    onAbort: (what) => failedToStart(String(what || 'it stopped')),
    onRuntimeInitialized: () => {
      // A returning player, or a parameter naming a later level, waits for the
      // rest of the level pack; a first visit plays at once.
      const beyond = (v) => Math.max(0, ...(v.match(/\d+/g) || []).map(Number)) > FIRST_LEVELS;
      const waits = Module.decantStoredProgress ||
        wanted.some(([name, value]) => (name === 'level' || name === 'autoplay') && beyond(value));
      if (waits) laterLevels().finally(startGame); else startGame();
    },
    // decant.data, fetched with the page's own progress bar (the program: see below).
    getPreloadedPackage: () => files['decant.data'],
    // Called by the game when the browser gives it no storage at all (once).
    decantNotice: tellNotice,
    // The game's data folder (analytics log, crash reports; the preference
    // store is kept apart, see engine/platform/web/BrowserStorage) lives in the
    // browser's IndexedDB: read before the game starts, written when the page
    // is hidden.
    preRun: [() => {
      // The player's progress (web/store.js), read before the game starts.
      Module.addRunDependency('decant-progress');
      stored.then((bytes) => {
        Module.decantStoredProgress = bytes;
      }, (e) => {
        console.warn('no storage for progress:', e && (e.message || e.name));
        Module.decantNoStorage = true;
      }).then(() => Module.removeRunDependency('decant-progress'));
      // Asks the browser not to clear the site's storage when it runs short.
      if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
    }, () => {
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
  };

  // The back gesture (or button) stays in the game: the page stands on an
  // entry of its own in the history, and a back that leaves it is answered by
  // the game (a panel closes, the board pauses) and the entry put back. Only a
  // back the game has no use for (the menu with nothing open) goes on to the
  // page before.
  const ENTRY = 'decant-game';
  const keepBack = () => {
    if (!history.state || history.state[ENTRY] !== true) history.pushState({ [ENTRY]: true }, '');
  };
  window.addEventListener('popstate', () => {
    if (history.state && history.state[ENTRY] === true) return;
    let taken = 1;
    try {
      taken = Module.ccall('decant_back', 'number', [], []);
    } catch (e) {
      console.warn('the game did not answer the back gesture:', e.message || e);
    }
    if (taken) keepBack(); else history.back();
  });
  // An entry the page adds before the player touches it may be skipped by the
  // browser's own back: it is added again (when missing) on each tap.
  for (const type of ['pointerup', 'keydown']) document.addEventListener(type, keepBack, { capture: true });

  // The game's first frame (after the program's own first, the canvas in the
  // page's colour) hides the loading text; an error before it is why the game
  // did not start.
  new PerformanceObserver((list) => {
    if (list.getEntries().some((e) => e.name === 'decant-scene-frame')) {
      started = true;
      status.hidden = true;
      keepBack();
      laterLevels().then(keepForOffline);
    }
  }).observe({ entryTypes: ['mark'] });
  window.addEventListener('error', (e) => failedToStart(e.message || 'an error'));
  window.addEventListener('unhandledrejection', (e) => failedToStart((e.reason && e.reason.message) || String(e.reason)));

  // decant.wasm and decant.data with a bar of the bytes loaded. The program
  // compiles while it downloads (the browser's streaming compile, off the
  // page's thread); the bar counts a copy of its bytes. decant.js runs once
  // decant.data is in, and starts the program when its compile is done.
  const files = {};
  const total = (SIZES['decant.wasm'] || 0) + (SIZES['decant.data'] || 0);
  let loaded = 0;
  const count = (bytes) => {
    loaded += bytes;
    if (total) bar.style.width = `${Math.min(100, (100 * loaded) / total).toFixed(1)}%`;
  };
  const fetchOk = async (name) => {
    const response = await fetch(name);
    if (!response.ok) throw new Error(`${name} did not load (HTTP ${response.status})`);
    return response;
  };
  // Reads a body to its end, counting; keeps the bytes only when asked to.
  const readCounted = async (body, keep) => {
    const reader = body.getReader();
    const parts = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (keep) parts.push(value);
      size += value.length;
      count(value.length);
    }
    if (!keep) return null;
    const whole = new Uint8Array(size);
    let at = 0;
    for (const part of parts) {
      whole.set(part, at);
      at += part.length;
    }
    return whole.buffer;
  };
  const bytesOf = (response) => (response.body ? readCounted(response.body, true) : response.arrayBuffer());
  // A host that labels the program otherwise, or a browser without streaming
  // compiles, gets the whole file first and then the compile.
  // The downloads start once the loading text is on the screen: started with
  // the page, they would take a slow network from the page's own files and
  // hold up its first paint. A hidden page paints nothing: it starts anyway.
  const painted = new Promise((resolve) => {
    requestAnimationFrame(() => setTimeout(resolve, 0));
    setTimeout(resolve, 200);
  });
  // The program's glue downloads beside them and runs once decant.data is in.
  painted.then(() => {
    const glue = document.createElement('link');
    glue.rel = 'preload';
    glue.as = 'script';
    glue.href = 'decant.js';
    document.head.appendChild(glue);
  });
  const compiled = painted.then(() => fetchOk('decant.wasm')).then((response) => {
    const type = (response.headers.get('Content-Type') || '').split(';')[0].trim();
    if (typeof WebAssembly.compileStreaming !== 'function' || type !== 'application/wasm' || !response.body) {
      return bytesOf(response).then((bytes) => WebAssembly.compile(bytes));
    }
    const copy = response.clone();
    readCounted(copy.body, false).catch(() => {});
    return WebAssembly.compileStreaming(response);
  });
  Module.instantiateWasm = (imports, receive) => {
    compiled.then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
      .catch((e) => failedToStart(`the program did not start (${e.message || e})`));
    return {};
  };
  painted.then(() => fetchOk('decant.data')).then(bytesOf)
    .then((bytes) => {
      files['decant.data'] = bytes;
      const program = document.createElement('script');
      program.src = 'decant.js';
      program.onerror = () => failedToStart('decant.js did not load');
      document.body.appendChild(program);
    }, (e) => failedToStart(e.message || String(e)));
  compiled.catch((e) => failedToStart(e.message || String(e)));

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

  // The service worker (secure pages only: https or this machine) keeps every
  // file for offline starts; it fetches them once the first level is playable
  // and the rest of the level pack is in, so it takes nothing from the first download.
  const keepForOffline = () => {
    if ('serviceWorker' in navigator && location.protocol !== 'file:') {
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('service worker:', e.message));
    }
  };
})();
