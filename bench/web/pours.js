// Frames a second through the autoplay's pours on level 480 (14 tubes), in
// Debian's chromium in phone emulation (390 x 844, pixel ratio 3, WebGL on
// SwiftShader), for one or more builds of the page taking turns run by run:
//   - presented frames: the page's animation frames (they follow the
//     compositor's frames, which wait for the GPU process), counted while a
//     pour runs, as frames a second and the longest gap between two;
//   - the CPU the browser's GPU process used over the same seconds (percent
//     of one core) and the game's frames drawn.
// usage: node pours.js RUNS SECONDS NAME=URL [NAME=URL ...]     (prints JSON)
'use strict';

const fs = require('fs');
const puppeteer = require('puppeteer-core');
const [runsText, secondsText, ...sites] = process.argv.slice(2);
const runs = Number(runsText || 3);
const seconds = Number(secondsText || 10);
const builds = sites.map((s) => { const i = s.indexOf('='); return { name: s.slice(0, i), url: s.slice(i + 1) }; });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The GPU process of this browser (a child of its main process; other
// browsers may run on the machine), and its CPU ticks (user + system).
function stat(pid) {
  return fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
}
function gpuProcess(browserPid) {
  for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      const parent = Number(stat(pid)[1]);  // the browser, or under Debian's launcher script its child
      if (cmd.includes('--type=gpu-process') && (parent === browserPid || Number(stat(parent)[1]) === browserPid)) {
        return Number(pid);
      }
    } catch (e) { /* gone */ }
  }
  return null;
}
const ticks = (pid) => { const f = stat(pid); return Number(f[11]) + Number(f[12]); };

async function once(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate({ viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
  // Every animation frame's time, from the page's first script on.
  await page.evaluateOnNewDocument(() => {
    window.__frames = [];
    const tick = (t) => { window.__frames.push(t); requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  });
  await page.goto(url + '?autoplay=480-480');
  await page.waitForFunction(() => performance.getEntriesByName('decant-level-ready').length > 0,
                             { timeout: 60000, polling: 20 });
  const pid = gpuProcess(browser.process().pid);
  const stats = () => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._decant_loop_stats())));
  // Spans of page time while a pour ran, sampled every 100 ms.
  const spans = [];
  let open = null;
  const s0 = await stats();
  const t0 = Date.now(), c0 = pid ? ticks(pid) : 0;
  while (Date.now() - t0 < seconds * 1000) {
    const a = await page.evaluate(() => {
      const s = JSON.parse(Module.UTF8ToString(Module._decant_state()));
      return { t: performance.now(), pouring: !!(s.board && s.board.pouring) };
    });
    if (!a.pouring) open = null;
    else if (open) open.end = a.t;
    else spans.push((open = { start: a.t, end: a.t }));
    await sleep(100);
  }
  const wall = (Date.now() - t0) / 1000, c1 = pid ? ticks(pid) : 0;
  const s1 = await stats();
  const frames = await page.evaluate(() => window.__frames);
  await context.close();
  let count = 0, time = 0, worst = 0;
  for (const s of spans) {
    const inside = frames.filter((t) => t >= s.start && t <= s.end);
    if (inside.length < 2) continue;
    count += inside.length - 1;
    time += inside[inside.length - 1] - inside[0];
    for (let i = 1; i < inside.length; ++i) worst = Math.max(worst, inside[i] - inside[i - 1]);
  }
  return { fps: time > 0 ? (1000 * count) / time : null, worstGapMs: worst, pouringSeconds: time / 1000,
           gpuProcessPercent: pid ? (100 * (c1 - c0)) / 100 / wall : null, drawn: s1.drawn - s0.drawn,
           drawnPerSecond: (s1.drawn - s0.drawn) / wall };
}

async function main() {
  const browser = await puppeteer.launch({
    executablePath: process.env.DECANT_WEB_CHROMIUM || '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--disable-dev-shm-usage', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
  const out = {};
  for (const b of builds) out[b.name] = [];
  for (let i = 0; i < runs; ++i) {
    for (const b of i % 2 ? [...builds].reverse() : builds) out[b.name].push(await once(browser, b.url));
  }
  await browser.close();
  console.log(JSON.stringify(out, null, 1));
}

main().catch((e) => { console.error(`pours: ${e.message}`); process.exit(1); });
