// A ride played by hand replays frame for frame: kelvane-sim play --record --trace, driven
// in headless Chromium (walking, running, boarding, the cab's keys, leaving), writes a
// scenario file when it stops; kelvane-sim run --trace plays that file, and the two
// traces must agree in every frame and every field. The ride is played in a game folder
// whose own Kelvane.ini boards more slowly than the defaults, so a replay on any other
// INI would board in another frame.
// Usage: node record_replay_test.mjs KELVANE_SIM OUTPUT_DIR
// Exit 77 (skipped) when Chromium or puppeteer-core is missing, unless CI is set.

import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { checks, prepare, sleep, withPlayPage } from './play_session.mjs';

const { tool, outputDir, chromium, puppeteer } = await prepare('record_replay_test.mjs');
const TEST_TIME_LIMIT_MS = 60_000;
const recording = path.join(outputDir, 'recorded_ride.toml');
const playTrace = path.join(outputDir, 'recorded_ride.play.jsonl');
const runTrace = path.join(outputDir, 'recorded_ride.run.jsonl');
const gameFolder = path.join(outputDir, 'recorded_ride_game');
for (const file of [recording, playTrace, runTrace, gameFolder]) rmSync(file, { force: true, recursive: true });

const { check, finish } = checks('browser record and replay');

// The game folder's Kelvane.ini: the defaults (as config writes them), with a boarding
// delay of 1.5 s instead of 0.7 s.
mkdirSync(gameFolder);
const config = spawnSync(path.resolve(tool), ['config'], { cwd: gameFolder, encoding: 'utf8' });
const ini = path.join(gameFolder, 'Kelvane.ini');
const slowBoarding = 'Trains.EnterDelay = 1.5';
writeFileSync(ini, readFileSync(ini, 'utf8').replace(/^Trains\.EnterDelay = .*$/m, slowBoarding));
check('the game folder has its own Kelvane.ini', config.status === 0 && readFileSync(ini, 'utf8').includes(slowBoarding),
      `${config.status}: ${config.stderr}`);

await withPlayPage({ tool, args: ['--record', recording, '--trace', playTrace, '--game-dir', gameFolder], puppeteer, chromium, limitMs: TEST_TIME_LIMIT_MS,
                     viewport: { width: 1280, height: 800 }, check }, async (page, url) => {
  await page.goto(url, { waitUntil: 'load' });
  const world = () => page.evaluate(() => window.kelvanePlay.envelope && window.kelvanePlay.envelope.world);
  async function waitFor(description, predicate, timeoutMs) {
    const deadline = Date.now() + timeoutMs;
    while (Date.now() < deadline) {
      const w = await world();
      if (w && predicate(w)) return w;
      await sleep(40);
    }
    throw new Error(`gave up waiting: ${description}`);
  }
  // A tap is held until the world has played a frame with it: the world takes the latest
  // key message at each frame, so a press and a release between two frames of a slow
  // build (the sanitizers) would never reach it, nor the recording.
  const controlOf = { KeyG: 113, KeyH: 74, KeyE: 86, KeyD: 35, KeyF: 75 };
  const tap = async (code, ms = 90) => {
    await page.keyboard.down(code);
    await sleep(ms);
    await waitFor(`${code} reaches the world`, (w) => (w.controls || []).includes(controlOf[code]), 5_000);
    await page.keyboard.up(code);
  };

  await waitFor('frames', (w) => w.frame > 0, 10_000);
  const shown = await page.evaluate(() => {
    const element = document.getElementById('recording');
    return element.hidden ? null : element.textContent;
  });
  check('the page shows that it records, and into which file', shown !== null && shown.includes('recorded_ride.toml'),
        String(shown));

  // On foot: walk, run, walk diagonally, stand.
  await page.keyboard.down('ArrowDown');
  await sleep(300);
  await page.keyboard.down('ShiftLeft');
  await sleep(200);
  await page.keyboard.up('ShiftLeft');
  await page.keyboard.down('ArrowLeft');
  await sleep(150);
  await page.keyboard.up('ArrowLeft');
  await page.keyboard.up('ArrowDown');
  await sleep(150);
  await page.keyboard.down('ArrowUp');
  await sleep(450);
  await page.keyboard.up('ArrowUp');
  await page.keyboard.down('ArrowRight');
  await sleep(150);
  await page.keyboard.up('ArrowRight');
  // Board, and use the cab.
  await page.keyboard.down('KeyF');
  await waitFor('boarding', (w) => w.player.train === 'freight', 6_000);
  await page.keyboard.up('KeyF');
  await tap('KeyG');
  await tap('KeyH');
  await page.keyboard.down('KeyW');
  await sleep(1500);
  await tap('KeyE');
  await sleep(300);
  await page.keyboard.up('KeyW');
  await tap('KeyD');
  await page.keyboard.down('Space');
  await sleep(400);
  await page.keyboard.up('Space');
  await tap('KeyH');
  // Leave with a walking key already held: the player walks on once out.
  await page.keyboard.down('ArrowDown');
  await tap('KeyF', 120);
  await waitFor('leaving', (w) => w.player.vehicle === 0, 6_000);
  await sleep(400);
  await page.keyboard.up('ArrowDown');
  await sleep(200);
}, (code, output) => {
  check('SIGTERM stops the tool and it writes the recording', code === 0 && existsSync(recording),
        `exit ${code}: ${output}`);
});

if (existsSync(recording)) {
  const text = readFileSync(recording, 'utf8');
  for (const control of ['enter', 'doors', 'full_beam', 'throttle', 'horn', 'seat_right', 'handbrake', 'leave']) {
    check(`the recording holds the ${control} key as an input`, text.includes(`control = "${control}"`));
  }
  check('the recording holds the walking as player_walks events', /action = "player_walks"\nat = .*\ndirection = .*\nrun = true/.test(text));
  check('the recording suggests expectations in comments', /^# \[\[expect\]\]\n# name = .*\n# at = [\d.]+\n# player_vehicle = "freight"/m.test(text));
  check('the recording keeps the game folder\'s own Kelvane.ini, and says so',
        text.includes(`\\n${slowBoarding}\\n`) && text.includes(`# Kelvane.ini: the game folder's own (${gameFolder})`));

  const replay = spawnSync(tool, ['run', recording, '--trace', runTrace], { encoding: 'utf8' });
  check('kelvane-sim run plays the recording, every expectation met', replay.status === 0,
        `exit ${replay.status}: ${replay.stdout}${replay.stderr}`);

  const lines = (file) => (existsSync(file) ? readFileSync(file, 'utf8').split('\n').filter((line) => line) : []);
  const played = lines(playTrace);
  const replayed = lines(runTrace);
  check('both traces have the same frames', played.length > 300 && played.length === replayed.length,
        `${played.length} frames played, ${replayed.length} replayed`);
  let firstDifference = null;
  for (let i = 0; i < Math.min(played.length, replayed.length) && firstDifference === null; i += 1) {
    if (played[i] !== replayed[i]) firstDifference = i;
  }
  check('the replay equals the ride frame for frame, in every field', firstDifference === null,
        firstDifference === null ? '' : `frame ${firstDifference}:\n  played   ${played[firstDifference]}\n` +
                                        `  replayed ${replayed[firstDifference]}`);
  const boarded = played.filter((line) => JSON.parse(line).player.vehicle !== 0).length;
  check('the ride compared includes walking, riding and leaving', boarded > 60 && boarded < played.length - 30,
        `${boarded} of ${played.length} frames in the cab`);
  console.log(`compared: ${played.length} frames of the ride played by hand with ${replayed.length} replayed ` +
              `(${boarded} in the cab); traces ${playTrace} and ${runTrace}`);
}

finish();
