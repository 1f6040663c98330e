// When no frames come, the play page says why in words: a fifth page is refused by the
// tool (at most four watch at once) and shows the tool's own refusal; a page whose tool
// has stopped says so, whether the tool stopped cleanly (SIGTERM) or was killed. A
// refused page drives nothing, and once another page has closed it watches again on a
// reload. Speeds that round to zero read 0.0, never -0.0.
// Usage: node play_page_ends_test.mjs KELVANE_SIM OUTPUT_DIR
// Exit 77 (skipped) when Chromium or puppeteer-core is missing, unless CI is set.

import path from 'node:path';

import { checks, launchChromium, prepare, sleep, startTool, watchdog } from './play_session.mjs';

const { tool, outputDir, chromium, puppeteer } = await prepare('play_page_ends_test.mjs');
const TEST_TIME_LIMIT_MS = 60_000;
const PAGES_AT_ONCE = 4;

const { check, finish } = checks('browser refused and stopped pages');

// What a page shows of its connection.
const shown = (page) => page.evaluate(() => {
  const ended = document.getElementById('ended');
  const envelope = window.kelvanePlay.envelope;
  return { connection: document.getElementById('connection').textContent,
           ended: ended.hidden ? null : ended.textContent,
           frame: envelope ? envelope.world.frame : -1,
           controls: envelope ? envelope.world.controls : [],
           speeds: document.getElementById('speeds').textContent };
});

// A page in a background tab draws nothing (no animation frames): each is looked at in front.
async function waitFor(page, description, predicate, timeoutMs) {
  await page.bringToFront();
  const deadline = Date.now() + timeoutMs;
  let last;
  while (Date.now() < deadline) {
    last = await shown(page);
    if (predicate(last)) return last;
    await sleep(50);
  }
  throw new Error(`gave up waiting: ${description} (last: ${JSON.stringify(last)})`);
}
const live = (s) => s.connection === 'live' && s.frame >= 0;
const stopped = (s) => s.connection === 'stopped' && s.ended !== null;

async function openPage(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 640 });
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

const run = startTool(tool);
let killedRun = null;
let browser;
const timer = watchdog(TEST_TIME_LIMIT_MS, run, () => browser);
try {
  const url = await run.address;
  browser = await launchChromium(puppeteer, chromium);
  const pages = [];
  for (let i = 0; i < PAGES_AT_ONCE; i += 1) {
    const page = await openPage(browser, url);
    await waitFor(page, `page ${i + 1} watches`, live, 10_000);
    pages.push(page);
  }
  check(`${PAGES_AT_ONCE} pages watch at once`, pages.length === PAGES_AT_ONCE);

  // The fifth page: refused, in the tool's own words.
  const fifth = await openPage(browser, url);
  let s = await waitFor(fifth, 'the fifth page is told why it gets no frames', (v) => v.ended !== null, 10_000);
  check('a fifth page shows the tool\'s refusal in words',
        /^The tool refused this page: at most 4 pages may watch at once\./.test(s.ended), s.ended);
  check('the refused page says what to do', /Close another page of this game, then reload this one\./.test(s.ended),
        s.ended);
  check('the refused page\'s status says refused, not connecting', s.connection === 'refused', s.connection);
  await fifth.screenshot({ path: path.join(outputDir, 'play_page_refused.png') });

  await fifth.keyboard.down('KeyW');
  await sleep(400);
  s = await shown(pages[0]);
  check('the refused page drives nothing', !s.controls.includes(71), JSON.stringify(s.controls));
  await fifth.keyboard.up('KeyW');

  // Once a page has closed, the refused one watches on a reload.
  await pages.shift().close();
  const deadline = Date.now() + 8_000;
  let watching = false;
  while (!watching && Date.now() < deadline) {
    await fifth.reload({ waitUntil: 'load' });
    watching = await waitFor(fifth, 'an answer', (v) => live(v) || v.ended !== null, 5_000).then(live);
    if (!watching) await sleep(300);
  }
  check('after another page closes, the refused page watches on a reload', watching);
  pages.push(fifth);

  // The tool stops cleanly: every page says so in words.
  run.child.kill('SIGTERM');
  const { code } = await run.exited;
  check('SIGTERM stops the tool cleanly', code === 0, `exit ${code}: ${run.output()}`);
  const ends = [];
  for (const [i, page] of pages.entries()) {
    ends.push(await waitFor(page, `page ${i + 1} says the tool stopped`, stopped, 5_000)
      .catch((error) => ({ ended: error.message })));
  }
  check('every page says in words that the tool has stopped',
        ends.every((v) => /^The tool has stopped: kelvane-sim play is no longer running\./.test(v.ended)),
        ends.map((v) => v.ended).join(' | '));
  check('... and what to do', ends.every((v) => /Start kelvane-sim play again, then reload this page\./.test(v.ended)));
  await pages[0].bringToFront();
  await pages[0].screenshot({ path: path.join(outputDir, 'play_page_stopped.png') });

  // The world's speeds as JSON may be -0.0 or a little below zero: they read 0.0.
  const speeds = await pages[0].evaluate(() => new Promise((resolve) => {
    const state = window.kelvanePlay;
    const envelope = JSON.parse(JSON.stringify(state.envelope));
    const train = envelope.world.trains[0];
    envelope.world.player.train = train.name;
    envelope.world.trains = [{ ...train, speed: -0.04, set_speed: -0.0 }];
    state.envelope = envelope;
    requestAnimationFrame(() => requestAnimationFrame(() => resolve(document.getElementById('speeds').textContent)));
  }));
  check('a speed of -0.0 or -0.04 m/s reads 0.0', speeds === 'speed you set 0.0 m/s, train speed 0.0 m/s', speeds);

  // A tool that is killed tells nobody: the page finds it gone.
  killedRun = startTool(tool);
  const killedPage = await openPage(browser, await killedRun.address);
  await waitFor(killedPage, 'the page watches the second tool', live, 10_000);
  killedRun.child.kill('SIGKILL');
  await killedRun.exited;
  s = await waitFor(killedPage, 'the page finds the killed tool gone', stopped, 10_000)
    .catch((error) => ({ ended: error.message }));
  check('a page whose tool was killed says the tool has stopped', /^The tool has stopped/.test(s.ended || ''), s.ended);
} catch (error) {
  check('the pages play', false, error.message);
} finally {
  if (browser) await browser.close();
  run.child.kill('SIGKILL');
  if (killedRun) killedRun.child.kill('SIGKILL');
  clearTimeout(timer);
}

finish();
