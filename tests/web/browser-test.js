// The game in a phone's browser: Debian's chromium, driven by puppeteer-core,
// in phone emulation (390 x 844 CSS pixels, pixel ratio 3, touch), against the
// built page on Python's plain static server (no headers of ours, as a static
// host serves it), then on the project's server. It plays levels 1-3 through the autoplay,
// taps a tube with a real touch, reloads and finds the progress kept, goes
// offline and starts again from the service worker's cache, and saves
// screenshots of the menu, a board, a pour and the level-complete card.
// Any page error, failed request or console error fails it.
//
// usage: node browser-test.js STATIC_URL PROJECT_URL OUT_DIR   (NODE_PATH must hold puppeteer-core)
'use strict';

const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [url, projectUrl, outDir] = process.argv.slice(2);
if (!url || !projectUrl || !outDir) {
  console.error('usage: node browser-test.js STATIC_URL PROJECT_URL OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

const problems = [];
const step = (text) => console.log(`web-test: ${text}`);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function waitFor(page, what, test, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const state = await page.evaluate(() => {
      if (!window.Module || !Module._decant_state || !Module.calledRun) return null;
      return JSON.parse(Module.UTF8ToString(Module._decant_state()));
    }).catch(() => null);
    if (state && test(state)) return state;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(state)}`);
    await sleep(30);
  }
}

async function firstFrame(page) {
  await page.waitForFunction(() => performance.getEntriesByName('decant-first-frame').length > 0,
    { timeout: 60000, polling: 50 });
}

async function shot(page, name) {
  const file = path.join(outDir, name);
  await page.screenshot({ path: file });
  step(`screenshot ${file}`);
}

async function main() {
  const browser = await puppeteer.launch({
    executablePath: process.env.DECANT_WEB_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-dev-shm-usage', '--use-gl=angle', '--use-angle=swiftshader',
           '--enable-unsafe-swiftshader'],
  });
  try {
    const page = await browser.newPage();
    await page.emulate({
      viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
      userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120 Mobile Safari/537.36',
    });
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
    page.on('console', (m) => {
      if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
      if (process.env.DECANT_WEB_TEST_VERBOSE) console.log(`  [page] ${m.text()}`);
    });
    page.on('requestfailed', (r) => problems.push(`failed request: ${r.url()} (${r.failure() && r.failure().errorText})`));
    page.on('response', (r) => { if (r.status() >= 400) problems.push(`HTTP ${r.status()}: ${r.url()}`); });

    // A fresh profile: the menu, drawn at the phone's own pixels.
    await page.goto(url, { waitUntil: 'load' });
    await firstFrame(page);
    // A plain static host gives no isolated page, hence no shared memory: the game needs neither.
    const isolated = await page.evaluate(() => self.crossOriginIsolated);
    if (isolated) throw new Error('the plain static server gave an isolated page: the test proves nothing');
    await waitFor(page, 'the menu', (s) => s.scene === '02menu' && s.progress === 0, 20000);
    const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    if (size[0] !== 1170 || size[1] !== 2532) throw new Error(`canvas is ${size[0]} x ${size[1]}, not 1170 x 2532`);
    await sleep(800);
    await shot(page, 'menu.png');
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null || navigator.serviceWorker.ready,
      { timeout: 20000 });
    await page.evaluate(() => navigator.serviceWorker.ready);

    // Levels 1-3 by the autoplay, with a board, a pour and the win card on the way.
    step('playing levels 1-3');
    await page.goto(url + '?autoplay=1-3', { waitUntil: 'load' });
    await firstFrame(page);
    await waitFor(page, 'a board ready for a tap', (s) => s.board && s.board.playing && s.board.tubes[0], 30000);
    await shot(page, 'board.png');
    await waitFor(page, 'a pour', (s) => s.board && s.board.pouring, 30000);
    await sleep(250);
    await shot(page, 'pour.png');
    await waitFor(page, 'the level-complete card', (s) => s.winCard, 60000);
    // The autoplay would tap "next" at once: hold its finger while the card settles.
    await page.evaluate(() => Module._decant_autoplay_hold(1));
    await sleep(700);
    await shot(page, 'level-complete.png');
    await page.evaluate(() => Module._decant_autoplay_hold(0));
    const done = await waitFor(page, 'the end of the autoplay', (s) => s.autoplay && s.autoplay.done, 120000);
    if (!done.autoplay.succeeded || done.progress < 3) {
      throw new Error(`autoplay did not win levels 1-3: ${JSON.stringify(done)}`);
    }

    // Reloaded, the game opens at level 4: the progress was kept.
    step('reloading');
    await page.goto(url, { waitUntil: 'load' });
    await firstFrame(page);
    let state = await waitFor(page, 'level 4', (s) => s.board && s.board.level === 4 && s.board.playing && s.board.tubes[0], 30000);
    if (state.progress !== 3) throw new Error(`progress after reload is ${state.progress}, not 3`);

    // A real touch on a tube lifts it (touch at the page's pixels, game at the screen's).
    const ratio = 3;
    const [tx, ty] = state.board.tubes[0];
    await page.touchscreen.tap(tx / ratio, ty / ratio);
    state = await waitFor(page, 'the touched tube lifted', (s) => s.board && s.board.lifted === 0, 5000);
    // The browser lets sound start from a tap: the game's Web Audio runs now.
    const audio = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
    if (audio !== 'running') throw new Error(`sound did not start with the tap (audio context: ${audio})`);
    step('a touch lifted tube 1 and started the sound');

    // Hidden (another app, screen off), no frame runs; shown again, the game goes
    // on with the tube still lifted.
    const loop = () => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._decant_loop_stats())));
    const visible = (shown) => page.evaluate((v) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => !v });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (v ? 'visible' : 'hidden') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, shown);
    await visible(false);
    const away = await loop();
    await sleep(1000);
    const later = await loop();
    if (!later.hidden || later.run !== away.run) throw new Error(`frames ran while hidden: ${JSON.stringify([away, later])}`);
    await visible(true);
    // Frames run again soon after; a slow machine may take a while to draw the first.
    let back = await loop();
    for (const end = Date.now() + 10000; (back.hidden || back.run <= later.run) && Date.now() < end;) {
      await sleep(50);
      back = await loop();
    }
    if (back.hidden || back.run <= later.run) throw new Error(`no frames after coming back: ${JSON.stringify(back)}`);
    state = await waitFor(page, 'the game where it was', (s) => s.board && s.board.level === 4, 5000);
    if (state.board.lifted !== 0) throw new Error('the lifted tube came down while the page was hidden');
    step('hidden: no frames; shown: the game goes on where it was');

    // Offline: the service worker starts the game again with no network.
    step('offline reload');
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: 'load' });
    await firstFrame(page);
    state = await waitFor(page, 'level 4 offline', (s) => s.board && s.board.level === 4, 30000);
    await page.setOfflineMode(false);
    step(`offline start ok (progress ${state.progress})`);

    // A browser that refuses storage: the game plays and says so, once, on screen.
    const context = await browser.createBrowserContext();
    const denied = await context.newPage();
    await denied.emulate({ viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
      userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
    denied.on('pageerror', (e) => problems.push(`page error (no storage): ${e.message}`));
    await denied.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('denied', 'SecurityError'); } });
    });
    await denied.goto(url + '?level=2', { waitUntil: 'load' });
    await firstFrame(denied);
    state = await waitFor(denied, 'level 2 without storage', (s) => s.board && s.board.level === 2 && s.board.playing, 30000);
    if (state.storage) throw new Error('the game did not notice that storage is refused');
    const notice = await denied.evaluate(() => { const n = document.getElementById('notice'); return n.hidden ? '' : n.textContent; });
    if (!/progress will not be kept/.test(notice)) throw new Error(`no storage notice on screen (got "${notice}")`);
    await shot(denied, 'no-storage.png');
    await context.close();
    step('without storage: plays, and says progress will not be kept');

    // The project's own server serves the same folder: a level opens and takes a tap.
    const project = await (await browser.createBrowserContext()).newPage();
    await project.emulate({ viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
      userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
    project.on('pageerror', (e) => problems.push(`page error (project server): ${e.message}`));
    await project.goto(projectUrl + '?level=5', { waitUntil: 'load' });
    await firstFrame(project);
    state = await waitFor(project, 'level 5 on the project server',
      (s) => s.board && s.board.level === 5 && s.board.playing && s.board.tubes[0], 30000);
    await project.touchscreen.tap(state.board.tubes[0][0] / ratio, state.board.tubes[0][1] / ratio);
    await waitFor(project, 'a lifted tube on the project server', (s) => s.board && s.board.lifted === 0, 5000);
    step('the project server: level 5 plays');
  } finally {
    await browser.close();
  }
  if (problems.length) throw new Error(problems.join('\n'));
}

main().then(() => step('passed'), (e) => {
  console.error(`web-test: FAILED: ${e.message}`);
  for (const p of problems) console.error(`web-test:   ${p}`);
  process.exit(1);
});
