// One recalculation in headless Chromium, timed in two ways:
//   core    bench/recalculate_timing.cpp built for WebAssembly (build-web/bench/), in a page
//   core.js through web/core.js in the built page (bench/web_recalculate_loop.mjs)
//   node web_recalculate_browser.mjs core|core.js
// Prints the nanoseconds of wall time per recalculation (the median and the fastest batch), as
// bench/recalculate_timing.cpp does.
import { copyFileSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { ROOT, launch, ready, serve } from '../tests/web/support.mjs';
import { pageKeystrokes, timeRecalculation } from './web_recalculate_loop.mjs';

const TIMING_LINE = /\d+ ns wall time/;

async function timeCore(browser) {
  // The timing program and a page that runs it, in a folder of their own.
  const folder = mkdtempSync(path.join(tmpdir(), 'mirnavo-timing-'));
  try {
    for (const name of ['recalculate_timing.js', 'recalculate_timing.wasm'])
      copyFileSync(path.join(ROOT, 'build-web/bench', name), path.join(folder, name));
    writeFileSync(path.join(folder, 'index.html'),
                  '<!DOCTYPE html><script src="recalculate_timing.js"></script>\n');
    const server = await serve(folder);
    try {
      const page = await browser.newPage();
      const line = new Promise((resolve, reject) => {
        page.on('console', (message) => TIMING_LINE.test(message.text()) && resolve(message.text()));
        page.on('pageerror', reject);
      });
      await page.goto(server.url);
      return `recalculate in Chromium: ${(await line).replace(/^recalculate: /, '')}`;
    } finally {
      await server.stop();
    }
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

async function timeThroughScript(browser) {
  const server = await serve();
  try {
    const page = await browser.newPage();
    await page.goto(server.url);
    await ready(page);
    // A core of its own, from the page's own script, so that the page's fields stay as they are.
    const { median, fastest } = await page.evaluate(`(async () => {
      const { loadCore } = await import('./core.js');
      return (${timeRecalculation})(await loadCore(), ${pageKeystrokes});
    })()`);
    return `core.js recalculate in Chromium: ${median.toFixed(0)} ns wall time, ` +
      `${fastest.toFixed(0)} ns fastest batch`;
  } finally {
    await server.stop();
  }
}

const what = process.argv[2];
if (what !== 'core' && what !== 'core.js') throw new Error('usage: node web_recalculate_browser.mjs core|core.js');
const browser = await launch('chromium');
try {
  console.log(what === 'core' ? await timeCore(browser) : await timeThroughScript(browser));
} finally {
  await browser.close();
}
