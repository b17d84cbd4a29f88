// Web figures, the game against the empty SDL2 page, in one run of Debian's
// chromium in phone emulation (390 x 844, pixel ratio 3):
//   - navigation to the first presented frame (both pages, alternating runs;
//     the game's is the canvas in the page's colour, before the game is set up)
//     and to the game's first scene frame,
//   - navigation to the first level ready for a tap (the game, ?level=1),
//   - main-thread time of a busy frame: level 480 (14 tubes) with the
//     autoplay pouring, over the frames that drew while a pour ran,
//   - an idle board: frames drawn and presented over 3 s of a settled board.
// usage: node bench.js GAME_URL EMPTY_URL RUNS          (prints JSON)
'use strict';

const puppeteer = require('puppeteer-core');
const [gameUrl, emptyUrl, runsText] = process.argv.slice(2);
const runs = Number(runsText || 10);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2; };

async function fresh(browser) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate({ viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
  return { context, page };
}

async function mark(page, name, timeoutMs = 60000) {
  await page.waitForFunction((n) => performance.getEntriesByName(n).length > 0, { timeout: timeoutMs, polling: 20 }, name);
  return page.evaluate((n) => performance.getEntriesByName(n)[0].startTime, name);
}

const stats = (page) => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._decant_loop_stats())));
const state = (page) => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._decant_state())));

async function main() {
  const browser = await puppeteer.launch({
    executablePath: process.env.DECANT_WEB_CHROMIUM || '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--disable-dev-shm-usage', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
  const out = { runs, gameFirstFrameMs: [], gameSceneFrameMs: [], emptyFirstFrameMs: [], gameLevelReadyMs: [] };
  for (let i = 0; i < runs; ++i) {
    for (const which of i % 2 ? ['empty', 'game'] : ['game', 'empty']) {
      const { context, page } = await fresh(browser);
      if (which === 'game') {
        await page.goto(gameUrl + '?level=1');
        out.gameFirstFrameMs.push(await mark(page, 'decant-first-frame'));
        out.gameSceneFrameMs.push(await mark(page, 'decant-scene-frame'));
        out.gameLevelReadyMs.push(await mark(page, 'decant-level-ready'));
      } else {
        await page.goto(emptyUrl);
        out.emptyFirstFrameMs.push(await mark(page, 'decant-first-frame'));
      }
      await context.close();
    }
  }

  // An idle board: nothing drawn or presented once it has settled.
  {
    const { context, page } = await fresh(browser);
    await page.goto(gameUrl + '?level=480');
    await mark(page, 'decant-level-ready');
    await sleep(2000);
    const a = await stats(page);
    await sleep(3000);
    const b = await stats(page);
    out.idle = { seconds: 3, framesRun: b.run - a.run, framesLetPass: b.skipped - a.skipped,
                 drawn: b.drawn - a.drawn, presented: b.presented - a.presented };
    await context.close();
  }

  // A busy board: the autoplay's pours on 14 tubes.
  {
    const { context, page } = await fresh(browser);
    await page.goto(gameUrl + '?autoplay=480-480');
    await mark(page, 'decant-level-ready');
    let drawn = 0, ms = 0, frames = 0;
    let last = await stats(page);
    const end = Date.now() + 15000;
    while (Date.now() < end) {
      await sleep(100);
      const s = await state(page);
      const now = await stats(page);
      if (s.board && s.board.pouring && now.drawn > last.drawn) {
        drawn += now.drawn - last.drawn;
        ms += now.drawnMs - last.drawnMs;
        frames += now.run - last.run;
      }
      last = now;
    }
    out.busy = { framesDrawn: drawn, msPerDrawnFrame: drawn ? ms / drawn : null, framesRun: frames,
                 canvas: [last.width, last.height] };
    await context.close();
  }
  await browser.close();
  out.median = { gameFirstFrameMs: median(out.gameFirstFrameMs), gameSceneFrameMs: median(out.gameSceneFrameMs),
                 emptyFirstFrameMs: median(out.emptyFirstFrameMs),
                 gameLevelReadyMs: median(out.gameLevelReadyMs) };
  out.median.firstFrameRatio = out.median.gameFirstFrameMs / out.median.emptyFirstFrameMs;
  console.log(JSON.stringify(out, null, 1));
}

main().catch((e) => { console.error(`bench: ${e.message}`); process.exit(1); });
