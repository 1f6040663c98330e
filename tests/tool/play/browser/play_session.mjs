// What the play page's browser scripts share: kelvane-sim play in the background, and
// Debian's Chromium, headless, started as this machine allows.

import { spawn } from 'node:child_process';
import { existsSync, mkdirSync } from 'node:fs';

const SKIP = 77;

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The command line every script takes, and what it needs: Debian's Chromium (or
// KELVANE_CHROMIUM) and puppeteer-core. Exits 2 on a wrong command line, and 77
// (skipped) when one is missing, unless CI is set.
export async function prepare(script) {
  const [tool, outputDir] = process.argv.slice(2);
  if (!tool || !outputDir) {
    console.log(`usage: node ${script} KELVANE_SIM OUTPUT_DIR`);
    process.exit(2);
  }
  const missing = (what) => {
    console.log(`${what} is missing: run scripts/setup browser`);
    process.exit(process.env.CI ? 1 : SKIP);
  };
  const chromium = process.env.KELVANE_CHROMIUM || '/usr/bin/chromium';
  if (!existsSync(chromium)) missing(`Chromium (${chromium})`);
  let puppeteer;
  try {
    puppeteer = (await import('puppeteer-core')).default;
  } catch {
    missing('puppeteer-core (tests/tool/play/browser/node_modules)');
  }
  mkdirSync(outputDir, { recursive: true });
  return { tool, outputDir, chromium, puppeteer };
}

// Each check prints one line; `summary` gives the closing count.
export function checks(title) {
  let passes = 0;
  let failures = 0;
  return {
    check(description, condition, detail = '') {
      if (condition) {
        passes += 1;
        console.log(`ok   ${description}`);
      } else {
        failures += 1;
        console.log(`FAIL ${description}${detail ? `: ${detail}` : ''}`);
      }
      return condition;
    },
    finish() {
      console.log(`${title}: ${passes} passed, ${failures} failed`);
      process.exit(failures === 0 ? 0 : 1);
    },
  };
}

// Ends everything, failed, when the test runs past its limit.
export function watchdog(limitMs, run, browser) {
  return setTimeout(() => {
    console.log(`FAIL the test took longer than ${limitMs / 1000} s`);
    run.child.kill('SIGKILL');
    browser()?.process()?.kill('SIGKILL');
    process.exit(1);
  }, limitMs);
}

// Starts `kelvane-sim play ARGS...`; `address` resolves to the page's address once printed.
export function startTool(tool, args = []) {
  const child = spawn(tool, ['play', ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  const address = new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no address printed: ${output}`)), 10_000);
    child.stdout.on('data', (chunk) => {
      output += chunk;
      const found = /open (http:\/\/127\.0\.0\.1:\d+\/)/.exec(output);
      if (found) {
        clearTimeout(timer);
        resolve(found[1]);
      }
    });
    child.stderr.on('data', (chunk) => { output += chunk; });
    child.on('exit', () => reject(new Error(`the tool ended: ${output}`)));
  });
  return { child, address, exited, output: () => output };
}

export function launchChromium(puppeteer, executablePath) {
  const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;
  return puppeteer.launch({
    executablePath,
    headless: true,
    // Chromium's sandbox refuses to run as root, as CI does; the rest keeps it off the
    // network, which this machine does not have.
    args: [...(asRoot ? ['--no-sandbox'] : []), '--disable-gpu', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'],
  });
}

// Plays `kelvane-sim play ARGS...` in a fresh Chromium page of the given size. body(page, url)
// is the test; an error in it fails "the page plays". Then the browser closes, the tool gets
// SIGTERM and stopped(code, output) judges how it ended. Past limitMs a watchdog ends all.
export async function withPlayPage({ tool, args, puppeteer, chromium, limitMs, viewport, check }, body, stopped) {
  const run = startTool(tool, args);
  let browser;
  const timer = watchdog(limitMs, run, () => browser);
  try {
    const url = await run.address;
    browser = await launchChromium(puppeteer, chromium);
    const page = await browser.newPage();
    await page.setViewport(viewport);
    await body(page, url);
  } catch (error) {
    check('the page plays', false, error.message);
  } finally {
    if (browser) await browser.close();
    run.child.kill('SIGTERM');
    const { code } = await run.exited;
    stopped(code, run.output());
    clearTimeout(timer);
  }
}
