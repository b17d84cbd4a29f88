// The game in a phone's browser: Debian's chromium, driven by puppeteer-core,
// in phone emulation (390 x 844 CSS pixels, pixel ratio 3, touch), against the
// built page on Python's plain static server (no headers of ours, as a static
// host serves it), then on the project's server. It plays levels 1-3 through the autoplay,
// taps a tube with a real touch, reloads and finds the progress kept, goes
// offline and starts again from the service worker's cache, keeps a level in
// mid-play over a reload and a discarded tab, answers the back gesture with
// the pause panel, and saves screenshots of the menu, a board, a pour, the
// pause panel and the level-complete card; on phone shapes upright and on
// their side it measures the controls and texts.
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

const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const RATIO = PHONE.deviceScaleFactor;

// The RGBA pixels of a band of the page's picture (CSS pixels; the picture at the phone's own pixels).
async function bandPixels(page, top, bottom) {
  const clip = { x: 0, y: top, width: PHONE.width, height: bottom - top };
  const png = await page.screenshot({ clip, encoding: 'base64' });
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = `data:image/png;base64,${data}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    return Array.from(g.getImageData(0, 0, c.width, c.height).data);
  }, png);
}

// The menu's tubes, between the subtitle and the Play button, in their colours: a red layer,
// a blue one and the pale glass each leave pixels there that the dark background has none of.
async function checkMenuTubes(page) {
  const px = await bandPixels(page, Math.round(PHONE.height * 0.3), Math.round(PHONE.height * 0.65));
  const count = { red: 0, blue: 0, glass: 0 };
  for (let i = 0; i < px.length; i += 4) {
    const [r, g, b] = [px[i], px[i + 1], px[i + 2]];
    if (r > 150 && r - g > 100 && r - b > 100) ++count.red;
    if (b > 150 && b - r > 100 && b - g > 80) ++count.blue;
    if (r > 180 && g > 180 && b > 180) ++count.glass;
  }
  const missing = Object.keys(count).filter((k) => count[k] < 100);
  if (missing.length) {
    throw new Error(`the menu's tubes lack ${missing.join(', ')} (pixels ${JSON.stringify(count)}): colours drawn wrong`);
  }
  step(`menu tubes in their colours (pixels ${JSON.stringify(count)})`);
}

// The shortest pours that win a board (breadth first over whole boards, under
// the game's rules: the top run flows into an empty tube or onto its colour,
// as much as fits).
function solveBoard(contents, capacity) {
  const key = (b) => b.map((t) => t.join(',')).join('|');
  const won = (b) => {
    const seen = new Set();
    for (const t of b) {
      if (!t.length) continue;
      if (t.some((c) => c !== t[0]) || seen.has(t[0])) return false;
      seen.add(t[0]);
    }
    return true;
  };
  const start = contents.map((t) => t.slice());
  const from = new Map([[key(start), null]]);
  const queue = [start];
  while (queue.length) {
    const b = queue.shift();
    if (won(b)) {
      const moves = [];
      for (let k = key(b); from.get(k); k = from.get(k).prev) moves.unshift(from.get(k).move);
      return moves;
    }
    for (let i = 0; i < b.length; ++i) {
      const src = b[i];
      if (!src.length) continue;
      const top = src[src.length - 1];
      let run = 0;
      while (run < src.length && src[src.length - 1 - run] === top) ++run;
      for (let j = 0; j < b.length; ++j) {
        const dst = b[j];
        if (j === i || dst.length >= capacity || (dst.length && dst[dst.length - 1] !== top)) continue;
        const amount = Math.min(run, capacity - dst.length);
        const next = b.map((t) => t.slice());
        next[j].push(...next[i].splice(next[i].length - amount, amount));
        const k = key(next);
        if (!from.has(k)) {
          from.set(k, { prev: key(b), move: [i, j] });
          queue.push(next);
        }
      }
    }
  }
  throw new Error(`no way to win the board ${JSON.stringify(contents)}`);
}

// Wins the level on screen with real touches, one pour at a time; returns
// once the win card shows.
async function winByTouch(page) {
  const atRest = (s) => s.board && s.board.playing && !s.board.pouring && s.board.lifted === -1 && s.board.tubes[0];
  let state = await waitFor(page, 'a board ready for a tap', atRest, 30000);
  for (const [from, to] of solveBoard(state.board.contents, state.board.capacity)) {
    const tap = (i) => page.touchscreen.tap(state.board.tubes[i][0] / RATIO, state.board.tubes[i][1] / RATIO);
    await tap(from);
    await waitFor(page, `tube ${from} lifted`, (s) => s.board && s.board.lifted === from, 5000);
    await tap(to);
    state = await waitFor(page, 'the pour done', (s) => s.winCard || atRest(s), 10000);
  }
  return waitFor(page, 'the level-complete card', (s) => s.winCard, 20000);
}

// Makes the first `count` pours of a solution with real touches; returns the board at rest after them.
async function pourByTouch(page, count) {
  const atRest = (s) => s.board && s.board.playing && !s.board.pouring && s.board.lifted === -1 && s.board.tubes[0];
  let state = await waitFor(page, 'a board ready for a tap', atRest, 30000);
  const moves = solveBoard(state.board.contents, state.board.capacity).slice(0, count);
  for (const [from, to] of moves) {
    const tap = (i) => page.touchscreen.tap(state.board.tubes[i][0] / RATIO, state.board.tubes[i][1] / RATIO);
    const before = state.board.moves;
    await tap(from);
    await waitFor(page, `tube ${from} lifted`, (s) => s.board && s.board.lifted === from, 5000);
    await tap(to);
    state = await waitFor(page, 'the pour done', (s) => atRest(s) && s.board.moves === before + 1, 10000);
  }
  return state.board;
}

// The board a returning player finds: the same level, contents, moves and undos as `kept`.
function sameBoard(found, kept, what) {
  const pick = (b) => JSON.stringify({ level: b.level, contents: b.contents, moves: b.moves, undos: b.undos });
  if (pick(found) !== pick(kept)) throw new Error(`${what}: the board is ${pick(found)}, not ${pick(kept)}`);
}

// A level in mid-play survives a reload; the back gesture opens the pause
// panel (which offers no Quit in a browser) and a second one closes it, the
// page staying the game.
async function levelInProgress(browser) {
  const context = await browser.createBrowserContext();
  const page = await phonePage(context, 'level in progress');
  await page.goto(url + '?level=2', { waitUntil: 'load' });
  await firstFrame(page);
  const kept = await pourByTouch(page, 2);
  // A player's reload comes a moment after the pour: by then its board is on disk.
  await sleep(300);
  await waitFor(page, 'the board saved', (s) => s.saved, 10000);
  await page.reload({ waitUntil: 'load' });
  await firstFrame(page);
  let state = await waitFor(page, 'level 2 after the reload', (s) => s.board && s.board.level === 2 && s.board.playing && s.board.tubes[0], 30000);
  sameBoard(state.board, kept, 'reloaded in mid-level');
  step(`reloaded in mid-level: level 2 with its ${kept.moves} moves as it was`);

  const address = page.url();
  await page.evaluate(() => history.back());
  state = await waitFor(page, 'the pause panel after a back gesture', (s) => s.pause && s.pause.shown, 5000);
  if (page.url() !== address) throw new Error(`the back gesture left the game for ${page.url()}`);
  if (state.pause.buttons.includes('PauseQuitButton') || !state.pause.buttons.includes('PauseContinueButton')) {
    throw new Error(`the pause panel in a browser offers ${JSON.stringify(state.pause.buttons)}`);
  }
  await sleep(400);
  await shot(page, 'pause.png');
  await page.evaluate(() => history.back());
  state = await waitFor(page, 'the pause panel closed by a second back', (s) => s.pause && !s.pause.shown && s.board && s.board.playing, 5000);
  await sleep(300);
  state = await waitFor(page, 'the game still there', (s) => s.scene === '03game' && s.board && s.board.level === 2, 5000);
  if (page.url() !== address) throw new Error(`the second back gesture left the game for ${page.url()}`);
  await context.close();
  step('back gesture: opens the pause panel (no Quit), a second closes it, the page stays the game');
}

// A tab discarded in the background: the page is hidden, then the browser
// goes away (killed outright) and comes back on the same profile; the level
// in progress is there, opened by the start-up on its own.
async function discardedTab() {
  const profile = fs.mkdtempSync(path.join(require('os').tmpdir(), 'decant-discard-'));
  try {
    let browser = await launch(profile);
    let page = await phonePage(browser, 'discarded tab');
    await page.goto(url + '?level=1', { waitUntil: 'load' });
    await firstFrame(page);
    const kept = await pourByTouch(page, 2);
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    // On disk once the browser's store says every copy is; then the page is frozen, as before a discard.
    await waitFor(page, 'the level in progress saved', (s) => s.saved, 10000);
    const cdp = await page.createCDPSession();
    await cdp.send('Page.setWebLifecycleState', { state: 'frozen' });
    ({ browser, page } = await killAndReopen(browser, profile, 'after the discard'));
    const state = await waitFor(page, 'level 1 after the discard', (s) => s.board && s.board.level === 1 && s.board.playing && s.board.tubes[0], 30000);
    await browser.close();
    sameBoard(state.board, kept, 'discarded in mid-level');
    step(`discarded in mid-level: the start-up opened level 1 with its ${kept.moves} moves as it was`);
  } finally {
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

function launch(userDataDir) {
  return puppeteer.launch({
    executablePath: process.env.DECANT_WEB_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir,
    args: ['--no-sandbox', '--disable-dev-shm-usage', '--use-gl=angle', '--use-angle=swiftshader',
           '--enable-unsafe-swiftshader'],
  });
}

// A page in phone emulation whose errors, failed requests and console errors fail the test.
async function phonePage(browser, what = '') {
  const page = await browser.newPage();
  await page.emulate({
    viewport: PHONE,
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120 Mobile Safari/537.36',
  });
  const tag = what ? ` (${what})` : '';
  page.on('pageerror', (e) => problems.push(`page error${tag}: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console error${tag}: ${m.text()}`);
    if (process.env.DECANT_WEB_TEST_VERBOSE) console.log(`  [page] ${m.text()}`);
  });
  page.on('requestfailed', (r) => problems.push(`failed request${tag}: ${r.url()} (${r.failure() && r.failure().errorText})`));
  page.on('response', (r) => { if (r.status() >= 400) problems.push(`HTTP ${r.status()}${tag}: ${r.url()}`); });
  return page;
}

// Kills the browser outright (SIGKILL of its process), starts it again on the
// same profile and opens the game's address: the new browser and its page.
async function killAndReopen(browser, profile, what) {
  const proc = browser.process();
  const gone = new Promise((r) => proc.once('exit', r));
  proc.kill('SIGKILL');
  await gone;
  const again = await launch(profile);
  const page = await phonePage(again, what);
  await page.goto(url, { waitUntil: 'load' });
  await firstFrame(page);
  return { browser: again, page };
}

// The browser killed outright (SIGKILL of its process) some milliseconds after
// a win, then started again on the same profile: the win is there every time.
async function killAfterWins(delays) {
  const profile = fs.mkdtempSync(path.join(require('os').tmpdir(), 'decant-kill-'));
  try {
    for (let k = 0; k < delays.length; ++k) {
      const level = k + 1;
      let browser = await launch(profile);
      let page = await phonePage(browser, 'kill test');
      await page.goto(url + `?level=${level}`, { waitUntil: 'load' });
      await firstFrame(page);
      await winByTouch(page);
      await sleep(delays[k]);
      ({ browser, page } = await killAndReopen(browser, profile, 'after the kill'));
      const state = await waitFor(page, 'the game after the kill', (s) => s.scene !== '' && s.scene !== '01startup', 30000);
      await browser.close();
      if (state.progress !== level) {
        throw new Error(`killed ${delays[k]} ms after winning level ${level}: progress ${state.progress}, not ${level}`);
      }
      step(`killed ${delays[k]} ms after winning level ${level}: the win was kept`);
    }
  } finally {
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// Full storage: the win stays in memory, the page says the storage is full,
// and once there is room again the win is saved without another move.
async function fullStorage(browser) {
  const context = await browser.createBrowserContext();
  const page = await phonePage(context, 'full storage');
  // The browser's answer to a write that does not fit, while `full` is set.
  await page.evaluateOnNewDocument(() => {
    window.full = false;
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
      if (window.full) throw new DOMException('the quota is used up', 'QuotaExceededError');
      return put.apply(this, args);
    };
  });
  await page.goto(url + '?level=1', { waitUntil: 'load' });
  await firstFrame(page);
  await page.evaluate(() => { window.full = true; });
  await winByTouch(page);
  let state = await waitFor(page, 'storage refusing the win', (s) => !s.storage, 10000);
  if (state.progress !== 1 || state.saved) throw new Error(`with full storage: ${JSON.stringify(state)}`);
  const notice = await page.evaluate(() => document.getElementById('notice').textContent);
  if (!/storage for this site is full/.test(notice)) throw new Error(`no full-storage notice (got "${notice}")`);
  await page.evaluate(() => { window.full = false; });
  state = await waitFor(page, 'the win saved once there is room', (s) => s.saved && s.storage, 20000);
  await page.goto(url, { waitUntil: 'load' });
  await firstFrame(page);
  state = await waitFor(page, 'the game after full storage', (s) => s.scene !== '' && s.scene !== '01startup', 30000);
  if (state.progress !== 1) throw new Error(`after full storage the progress is ${state.progress}, not 1`);
  await context.close();
  step('full storage: said so, kept the win in memory and saved it once there was room');
}

// A page never hangs silently: a bad address parameter is left out with one
// line on screen and the game plays; a browser that cannot run or draw the
// game, or a start that fails, gets plain words instead of a blank page.
async function neverSilent(browser) {
  const context = await browser.createBrowserContext();
  for (const [query, line] of [['?level=1491', /Ignored level=1491 \(--level needs a whole number from 1 to 1490/],
                               ['?level=0&seed=5', /Ignored level=0 /],
                               ['?level=abc', /Ignored level=abc /],
                               ['?ads=nonsense&level=3', /Ignored ads=nonsense /]]) {
    const page = await phonePage(context, query);
    await page.goto(url + query, { waitUntil: 'load' });
    await firstFrame(page);
    await waitFor(page, `the game with ${query}`, (s) => s.scene === '02menu' || (s.board && s.board.playing), 30000);
    const text = await page.evaluate(() => document.getElementById('notice').textContent);
    if (!line.test(text)) throw new Error(`${query}: the page says "${text}"`);
    await page.close();
  }
  step('bad address parameters: left out, one line on screen, the game plays');

  const broken = [
    ['no WebGL', () => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return /webgl/.test(kind) ? null : get.call(this, kind, ...rest);
      };
    }, /cannot draw the game: WebGL/],
    ['no wasm exceptions', () => {
      const validate = WebAssembly.validate;
      WebAssembly.validate = (bytes) => (bytes.length < 40 && bytes.includes(0x19) ? false : validate(bytes));
    }, /cannot run the game: it lacks WebAssembly exceptions/],
    ['a program that throws at start', () => {
      window.addEventListener('load', () => { Module.preRun.push(() => { throw new Error('planted at start'); }); });
    }, /could not start: .*planted at start/],
  ];
  for (const [what, plant, words] of broken) {
    const page = await context.newPage();
    await page.evaluateOnNewDocument(plant);
    await page.goto(url, { waitUntil: 'load' });
    const text = await page.waitForFunction(() => {
      const p = document.getElementById('problem');
      return !p.hidden && p.textContent;
    }, { timeout: 30000, polling: 100 }).then((h) => h.jsonValue()).catch(() => '');
    if (!words.test(text)) throw new Error(`${what}: the page says "${text}"`);
    await page.close();
  }
  await context.close();
  step('no WebGL, no wasm exceptions, a throw at start: each said in plain words');
}

// Phone shapes from the smallest held upright to the widest on its side, at
// their usual pixel ratios: on the board and in the pause panel every control
// takes a finger (44 CSS px each way where it takes taps) and no text on the
// screen is under 12 CSS px. The game reports its controls' tap areas and its
// texts' sizes in canvas pixels.
const COMFORT_SHAPES = [[360, 640, 2], [390, 844, 3], [412, 915, 2.625], [640, 360, 2], [915, 412, 2.625]];

async function comfortableShapes(browser) {
  const context = await browser.createBrowserContext();
  const worst = [];
  for (const [width, height, ratio] of COMFORT_SHAPES) {
    const shape = `${width}x${height}`;
    const page = await phonePage(context, shape);
    await page.setViewport({ width, height, deviceScaleFactor: ratio, isMobile: true, hasTouch: true });
    await page.goto(url + '?level=1', { waitUntil: 'load' });
    await firstFrame(page);
    let state = await waitFor(page, `a board at ${shape}`, (s) => s.board && s.board.playing && s.ui, 30000);
    const k = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return c.width / c.getBoundingClientRect().width;
    });
    const check = (where, s) => {
      let small = Infinity;
      for (const c of s.ui.controls) {
        const [w, h] = [c.w / k, c.h / k];
        small = Math.min(small, w, h);
        if (w < 44 || h < 44) problems.push(`${shape}, ${where}: ${c.name} takes taps on ${w.toFixed(1)} x ${h.toFixed(1)} CSS px, under 44`);
      }
      for (const t of s.ui.texts) {
        if (t.px / k < 12) problems.push(`${shape}, ${where}: ${t.name} is ${(t.px / k).toFixed(1)} CSS px, under 12`);
      }
      if (!s.ui.controls.length) problems.push(`${shape}, ${where}: the game reports no controls`);
      worst.push(`${shape} ${where} ${small.toFixed(0)} px`);
    };
    check('on the board', state);
    const pause = state.ui.controls.find((c) => c.name === 'LevelsButton');
    if (!pause) throw new Error(`${shape}: no pause button among ${state.ui.controls.map((c) => c.name).join(', ')}`);
    await page.touchscreen.tap((pause.x + pause.w / 2) / k, (pause.y + pause.h / 2) / k);
    await waitFor(page, `the pause panel at ${shape}`, (s) => s.ui && s.ui.controls.some((c) => c.name === 'PauseContinueButton'), 5000);
    await sleep(800);  // the panel's show animation grows it to its size
    state = await waitFor(page, `the pause panel at ${shape}`, (s) => s.ui, 5000);
    check('in the pause panel', state);
    await page.close();
  }
  await context.close();
  step(`every phone shape: controls of 44 CSS px and more, texts of 12 and more (smallest ${worst.join(', ')})`);
}

async function main() {
  const browser = await launch();
  try {
    const page = await phonePage(browser);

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
    await checkMenuTubes(page);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null || navigator.serviceWorker.ready,
      { timeout: 20000 });
    await page.evaluate(() => navigator.serviceWorker.ready);

    // Levels 1-3 by the autoplay, with a board, a pour and the win card on the way.
    step('playing levels 1-3');
    await page.goto(url + '?autoplay=1-3', { waitUntil: 'load' });
    await firstFrame(page);
    // The board with the loading wipe drained away: the autoplay's finger is held
    // from the moment the board is there until then.
    await waitFor(page, 'the board', (s) => s.board, 30000);
    await page.evaluate(() => Module._decant_autoplay_hold(1));
    await waitFor(page, 'a settled board', (s) => s.board.playing && s.board.tubes[0] && !s.wipe, 30000);
    await shot(page, 'board.png');
    await page.evaluate(() => Module._decant_autoplay_hold(0));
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

    // The autoplay played on a store of its own: the player's progress is untouched.
    step('reloading');
    await page.goto(url, { waitUntil: 'load' });
    await firstFrame(page);
    let state = await waitFor(page, 'the menu after the autoplay', (s) => s.scene === '02menu', 30000);
    if (state.progress !== 0) throw new Error(`the autoplay changed the player's progress to ${state.progress}`);

    // Level 1 won by real touches: the reload opens level 2.
    await page.goto(url + '?level=1', { waitUntil: 'load' });
    await firstFrame(page);
    await winByTouch(page);
    await waitFor(page, 'the win saved', (s) => s.progress === 1 && s.saved, 10000);
    await page.goto(url, { waitUntil: 'load' });
    await firstFrame(page);
    state = await waitFor(page, 'level 2', (s) => s.board && s.board.level === 2 && s.board.playing && s.board.tubes[0], 30000);
    if (state.progress !== 1) throw new Error(`progress after reload is ${state.progress}, not 1`);

    // A real touch on a tube lifts it (touch at the page's pixels, game at the screen's).
    const [tx, ty] = state.board.tubes[0];
    await page.touchscreen.tap(tx / RATIO, ty / RATIO);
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
    // Going hidden writes the data folder to the browser's store (the game's save on hide).
    await page.evaluate(() => {
      const sync = Module.decantSyncData;
      window.decantSyncsOnHide = 0;
      Module.decantSyncData = () => { ++window.decantSyncsOnHide; sync(); };
    });
    await visible(false);
    if (!(await page.evaluate(() => window.decantSyncsOnHide))) throw new Error('going hidden saved nothing');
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
    state = await waitFor(page, 'the game where it was', (s) => s.board && s.board.level === 2, 5000);
    if (state.board.lifted !== 0) throw new Error('the lifted tube came down while the page was hidden');
    step('hidden: saved, no frames; shown: the game goes on where it was');

    // Offline: the service worker starts the game again with no network.
    step('offline reload');
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: 'load' });
    await firstFrame(page);
    state = await waitFor(page, 'level 2 offline', (s) => s.board && s.board.level === 2, 30000);
    await page.setOfflineMode(false);
    step(`offline start ok (progress ${state.progress})`);

    // A browser that refuses storage: the game plays and says so, once, on screen.
    const context = await browser.createBrowserContext();
    const denied = await context.newPage();
    await denied.emulate({ viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
      userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
    denied.on('pageerror', (e) => problems.push(`page error (no storage): ${e.message}`));
    await denied.evaluateOnNewDocument(() => {
      const deny = { get() { throw new DOMException('denied', 'SecurityError'); } };
      Object.defineProperty(window, 'localStorage', deny);
      Object.defineProperty(window, 'indexedDB', deny);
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

    // The project's own server serves the same folder: a level from the later
    // part of the level pack (fetched after the program) opens and takes a tap.
    const projectContext = await browser.createBrowserContext();
    const project = await phonePage(projectContext, 'project server');
    await project.goto(projectUrl + '?level=1400', { waitUntil: 'load' });
    await firstFrame(project);
    state = await waitFor(project, 'level 1400 on the project server',
      (s) => s.board && s.board.level === 1400 && s.board.playing && s.board.tubes[0], 30000);
    await project.touchscreen.tap(state.board.tubes[0][0] / RATIO, state.board.tubes[0][1] / RATIO);
    await waitFor(project, 'a lifted tube on the project server', (s) => s.board && s.board.lifted === 0, 5000);
    await projectContext.close();
    step('the project server: level 1400 plays');

    await levelInProgress(browser);
    await fullStorage(browser);
    await neverSilent(browser);
    await comfortableShapes(browser);
  } finally {
    await browser.close();
  }
  if (problems.length) throw new Error(problems.join('\n'));
}

async function all() {
  await main();
  await killAfterWins([0, 50, 200, 1000]);
  await discardedTab();
  if (problems.length) throw new Error(problems.join('\n'));
}

all().then(() => step('passed'), (e) => {
  console.error(`web-test: FAILED: ${e.message}`);
  for (const p of problems) console.error(`web-test:   ${p}`);
  process.exit(1);
});
