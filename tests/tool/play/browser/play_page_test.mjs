// kelvane-sim play in a real browser: headless Chromium, driven over its DevTools protocol
// with puppeteer-core, plays the default ride's world as a person would. Holding F beside
// the locomotive shows the hold text on the screen and boards; G opens the cab door on the
// map; holding W shows the speed growing and moves the train on the map; F leaves;
// leaving the page lets go of the keys. A first visit sees a hint until the player moves.
// Screenshots go into the output folder. Measures the frame rates and the key latency.
// Usage: node play_page_test.mjs KELVANE_SIM OUTPUT_DIR
// Exit 77 (skipped) when Chromium or puppeteer-core is missing, unless CI is set.

import { existsSync, statSync } from 'node:fs';
import path from 'node:path';

import { checks, prepare, sleep, withPlayPage } from './play_session.mjs';

const { tool, outputDir, chromium, puppeteer } = await prepare('play_page_test.mjs');
const TEST_TIME_LIMIT_MS = 50_000;
const HOLD_TEXT = 'Hold key to enter the train ...';

const { check, finish } = checks('browser play page');

const summary = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  if (!sorted.length) return 'none';
  return `median ${sorted[Math.floor(sorted.length / 2)].toFixed(1)} ms, worst ${sorted.at(-1).toFixed(1)} ms ` +
         `(${sorted.length} key changes)`;
};

await withPlayPage({ tool, args: [], puppeteer, chromium, limitMs: TEST_TIME_LIMIT_MS,
                     viewport: { width: 1600, height: 960 }, check }, async (page, url) => {
  const outside = [];
  page.on('request', (request) => { if (!request.url().startsWith(url)) outside.push(request.url()); });
  await page.goto(url, { waitUntil: 'load' });

  const view = () => page.evaluate(() => {
    const s = window.kelvanePlay;
    const status = document.getElementById('status');
    return { envelope: s.envelope, drawn: s.drawn, scene: s.scene !== null, fps: s.framesPerSecond,
             hint: document.getElementById('hint').hidden ? null : document.getElementById('hint').textContent,
             strip: { height: status.offsetHeight, text: status.textContent },
             latencies: s.keyLatencies, serverDelays: s.serverKeyDelays, screen: [document.getElementById('screen').clientWidth,
                                                 document.getElementById('screen').clientHeight] };
  });
  async function waitFor(description, predicate, timeoutMs) {
    const deadline = Date.now() + timeoutMs;
    let last;
    while (Date.now() < deadline) {
      last = await view();
      if (last.envelope && predicate(last)) return last;
      await sleep(50);
    }
    check(description, false, `not within ${timeoutMs} ms`);
    throw new Error(`gave up waiting: ${description}`);
  }
  const textsOf = (v) => v.drawn.texts.map((t) => t.text);
  const speedText = (v) => v.drawn.texts.find((t) => / mph \(\d+ km\/h\)$/.test(t.text));
  const kmhOf = (text) => Number(/\((\d+) km\/h\)/.exec(text.text)[1]);
  const lead = (v) => v.drawn.vehicles.find((vehicle) => vehicle.kind === 'freight_locomotive');

  let v = await waitFor('the page shows frames from the world', (w) => w.scene && w.drawn.frame > 0, 10_000);
  check('the page shows the scene and the frames', v.scene && v.drawn.frame > 0);
  check('the player starts on foot', v.envelope.world.player.place === 'on foot', v.envelope.world.player.place);
  check('the screen is 16:9', Math.abs(v.screen[0] / v.screen[1] - 16 / 9) < 0.01, `${v.screen}`);
  check('a first visit shows how to start', v.hint !== null && /yellow ring/.test(v.hint) && /hold\s+F/.test(v.hint),
        v.hint);
  await page.screenshot({ path: path.join(outputDir, 'play_page_first_load.png') });
  const stripHeight = v.strip.height;

  // Walking: the down arrow walks south, at the pace of a person.
  const before = v.envelope.world.player.pos;
  await page.keyboard.down('ArrowDown');
  await sleep(600);
  await page.keyboard.up('ArrowDown');
  v = await waitFor('the player stops walking', (w) => w.envelope.world.controls.length === 0 &&
                    w.envelope.world.player.pos[1] < before[1], 3_000);
  await sleep(100);
  v = await view();
  const walked = before[1] - v.envelope.world.player.pos[1];
  check('the down arrow walks the player south', walked > 0.3 && walked < 2.5, `${walked.toFixed(2)} m`);
  check('walking south keeps the player on its line', v.envelope.world.player.pos[0] === before[0]);
  check('the hint goes once the player has moved', v.hint === null, v.hint);

  // Boarding: hold F beside the locomotive.
  await page.keyboard.down('KeyF');
  v = await waitFor('holding F shows the hold text', (w) => textsOf(w).includes(HOLD_TEXT), 3_000);
  const hold = v.drawn.texts.find((t) => t.text === HOLD_TEXT);
  const [width, height] = v.screen;
  check('the hold text is centred on the screen', Math.abs(hold.box[0] + hold.box[2] / 2 - width / 2) < 1,
        `${hold.box}`);
  check('the hold text stands at y 0.51', Math.abs(hold.y - 0.51 * height) < 0.5, `${hold.y} of ${height}`);
  const lit = await page.evaluate((box) => {
    const canvas = document.getElementById('screen');
    const ratio = canvas.width / canvas.clientWidth;
    const pixels = canvas.getContext('2d').getImageData(Math.floor(box[0] * ratio), Math.floor(box[1] * ratio),
                                                        Math.ceil(box[2] * ratio), Math.ceil(box[3] * ratio)).data;
    let bright = 0;
    for (let i = 0; i < pixels.length; i += 4) if (pixels[i + 3] > 200 && pixels[i] > 200) bright += 1;
    return bright;
  }, hold.box);
  check('the hold text is painted on the screen', lit > 50, `${lit} white pixels`);
  check('the boarding bar is drawn', v.drawn.rects.length >= 2, `${v.drawn.rects.length} rectangles`);
  await page.screenshot({ path: path.join(outputDir, 'play_page_boarding.png') });
  v = await waitFor('holding F boards the train', (w) => w.envelope.world.player.train === 'freight', 5_000);
  await page.keyboard.up('KeyF');
  check('holding F boards the locomotive', /^freight car 0 seat/.test(v.envelope.world.player.place),
        v.envelope.world.player.place);
  // The strip is drawn with the next animation frame, which may come after the frame's data.
  v = await waitFor('the status strip shows the cab', (w) => /freight cab/.test(w.strip.text), 2_000);
  check('the status strip says which seat in plain words', /freight cab, (right|left) seat/.test(v.strip.text) &&
        !/seat -?\d|commanded|key to world/.test(v.strip.text), v.strip.text);
  const overlaps = (a, b) => a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
  const covered = v.drawn.labels.filter((label) => v.drawn.vehicles.some((car) => overlaps(label.box, car.box)));
  check('the labels keep off the vehicles', v.drawn.labels.length >= 2 && covered.length === 0,
        JSON.stringify(covered.length ? covered : v.drawn.labels));

  // Doors: G opens the cab door the plug-in moves (the freight locomotive's door 1, on its
  // right), and the map draws it open; G again closes it.
  const cabDoor = (w) => w.drawn.doors.find((door) => door.kind === 'freight_locomotive' && door.door === 1);
  await page.keyboard.down('KeyG');
  await sleep(100);
  await page.keyboard.up('KeyG');
  v = await waitFor('G opens the cab door on the map', (w) => cabDoor(w) && cabDoor(w).ratio > 0.9, 3_000);
  const leadCar = v.envelope.world.vehicles.find((car) => car.kind === 'freight_locomotive');
  check('the page is sent the door that opens', leadCar.doors[1] > 0.9 && leadCar.doors[0] === 0,
        JSON.stringify(leadCar.doors));
  check('only the cab door is drawn open', v.drawn.doors.length === 1, JSON.stringify(v.drawn.doors));
  await page.screenshot({ path: path.join(outputDir, 'play_page_doors.png') });
  await page.keyboard.down('KeyG');
  await sleep(100);
  await page.keyboard.up('KeyG');
  v = await waitFor('G again closes the cab door', (w) => w.drawn.doors.length === 0, 3_000);
  check('G again closes the cab door', v.drawn.doors.length === 0);

  // Driving: hold W.
  v = await waitFor('the speed text shows in the cab', (w) => speedText(w) !== undefined, 2_000);
  const startKmh = kmhOf(speedText(v));
  const startX = lead(v).world[0];
  await page.keyboard.down('KeyW');
  await sleep(3_500);
  v = await view();
  const speed = speedText(v);
  check('holding W makes the speed text grow', speed && kmhOf(speed) > startKmh + 5, speed && speed.text);
  check('the speed text stands at the top centre (y 0.01)',
        speed && Math.abs(speed.y - 0.01 * height) < 0.5 && Math.abs(speed.box[0] + speed.box[2] / 2 - width / 2) < 1,
        speed && `${speed.box}`);
  check('the train moves on the map', lead(v).world[0] > startX + 2,
        `${startX.toFixed(1)} m to ${lead(v).world[0].toFixed(1)} m`);
  check('the status strip keeps its height', v.strip.height === stripHeight, `${stripHeight} px, then ${v.strip.height} px`);
  const train = v.envelope.world.trains.find((t) => t.name === 'freight');
  check('the world runs the commanded speed', train.set_speed !== null && train.set_speed > 1,
        JSON.stringify(train));
  const shot = path.join(outputDir, 'play_page.png');
  await page.screenshot({ path: shot });
  check('a screenshot of the page is written', existsSync(shot) && statSync(shot).size > 10_000, shot);
  await page.keyboard.up('KeyW');

  // Leaving: press F.
  await page.keyboard.down('KeyF');
  await sleep(100);
  await page.keyboard.up('KeyF');
  v = await waitFor('F leaves the cab', (w) => w.envelope.world.player.place === 'on foot', 5_000);
  check('F leaves the cab', v.envelope.world.player.place === 'on foot');

  // Losing focus lets go of every key.
  await page.keyboard.down('KeyW');
  await waitFor('a held W reaches the world', (w) => w.envelope.world.controls.includes(71), 2_000);
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  v = await waitFor('blur lets go of every key', (w) => w.envelope.world.controls.length === 0, 2_000);
  check('leaving the page lets go of every key', v.envelope.world.controls.length === 0);
  await page.keyboard.up('KeyW');

  check('the page asks nothing of any other server', outside.length === 0, outside.join(', '));

  // Measurements, for the record: no targets are asserted.
  console.log(`measured: frames here ${v.fps}/s, world ${v.envelope.fps.toFixed(1)}/s; ` +
              `key to world and back here ${summary(v.latencies)}; arrival to frame at the server ` +
              `${summary(v.serverDelays)}`);
}, (code, output) => {
  check('SIGTERM stops the tool cleanly', code === 0, `exit ${code}: ${output}`);
  const folder = /game folder (\S+) \(removed on stop\)/.exec(output);
  check('the temporary game folder is gone', folder && !existsSync(folder[1]), folder && folder[1]);
});

finish();
