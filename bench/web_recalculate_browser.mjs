// One recalculation in headless Chromium, timed in two ways:
//   core    bench/recalculate_timing.cpp built for WebAssembly (build-web/bench/), in a page
//   core.js through web/core.js in the built page (bench/web_recalculate_loop.mjs)
//   node web_recalculate_browser.mjs core|core.js [PROCESSOR]
// Prints the nanoseconds of wall time per recalculation (the median and the fastest batch), as
// bench/recalculate_timing.cpp does. With PROCESSOR, the page's main thread runs on that
// processor alone, where tools/measure/bench-web.sh times the native program, and the rest of
// Chromium on the other processors: a shared machine's processors can differ in speed, and the
// page's thread would otherwise land on either, from one run to the next. (Chromium as a whole on
// one processor would slow the page down: its other threads, the engine's optimising compilers
// among them, would take turns with it.)
import { execFileSync } from 'node:child_process';
import {
  copyFileSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync,
} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { ROOT, launch, ready, serve } from '../tests/web/support.mjs';
import { checkKeystrokes, pageKeystrokes, timeRecalculation } from './web_recalculate_loop.mjs';

const TIMING_LINE = /\d+ ns wall time/;

// The process `root` and all its descendants.
function processTree(root) {
  const children = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${name}/stat`, 'utf8');
    } catch {
      continue;  // ended meanwhile
    }
    const parent = Number(statFields(stat)[1]);
    children.set(parent, [...(children.get(parent) ?? []), Number(name)]);
  }
  const tree = [];
  const visit = (pid) => {
    tree.push(pid);
    (children.get(pid) ?? []).forEach(visit);
  };
  visit(root);
  return tree;
}

// The fields of a /proc stat line after the command's name, which is in parentheses and may
// hold spaces: the state first, then the parent, and the user and system time at 11 and 12.
function statFields(stat) {
  return stat.slice(stat.lastIndexOf(')') + 2).split(' ');
}

// The processor time that process `pid`'s first thread has taken, in clock ticks.
function mainThreadTime(pid) {
  const fields = statFields(readFileSync(`/proc/${pid}/task/${pid}/stat`, 'utf8'));
  return Number(fields[11]) + Number(fields[12]);
}

// Every thread of the browser on the processors other than `processor`, then the main thread of
// `page`'s process, which runs the page's scripts, on that one. The page's process is the
// renderer whose main thread works while the page keeps its own busy for a moment: the browser
// keeps other renderers, for its first tab, a spare one for the next page and its own interface
// (which works all the time, and is left out).
async function pinPage(browser, page, processor) {
  if (processor === undefined) return;
  const renderers = processTree(browser.process().pid).filter((pid) => {
    const command = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
    return command.includes('--type=renderer') && !command.includes('--top-chrome-webui');
  });
  const before = renderers.map(mainThreadTime);
  await page.evaluate(() => {
    const end = performance.now() + 200;
    while (performance.now() < end);
  });
  const worked = renderers.map((pid, i) => mainThreadTime(pid) - before[i]);
  const pageProcess = renderers[worked.indexOf(Math.max(...worked))];
  const others = Array.from({ length: os.availableParallelism() }, (_, i) => i)
    .filter((i) => i !== processor)
    .join(',');
  // The tree read again: processes started during the spin (a spare renderer) go aside too.
  for (const pid of processTree(browser.process().pid)) {
    execFileSync('taskset', ['-a', '-p', '-c', others, String(pid)], { stdio: 'ignore' });
  }
  execFileSync('taskset', ['-p', '-c', String(processor), String(pageProcess)], { stdio: 'ignore' });
}

async function timeCore(browser, processor) {
  // The timing program and a page that runs it, in a folder of their own.
  const folder = mkdtempSync(path.join(os.tmpdir(), 'mirnavo-timing-'));
  try {
    for (const name of ['recalculate_timing.js', 'recalculate_timing.wasm'])
      copyFileSync(path.join(ROOT, 'build-web/bench', name), path.join(folder, name));
    // The program starts once the page's process is pinned.
    writeFileSync(path.join(folder, 'index.html'), '<!DOCTYPE html>\n');
    const server = await serve(folder);
    try {
      const page = await browser.newPage();
      const line = new Promise((resolve, reject) => {
        page.on('console', (message) => TIMING_LINE.test(message.text()) && resolve(message.text()));
        page.on('pageerror', reject);
      });
      await page.goto(server.url);
      await pinPage(browser, page, processor);
      await page.evaluate(() => {
        const script = document.createElement('script');
        script.src = 'recalculate_timing.js';
        document.body.append(script);
      });
      return `recalculate in Chromium: ${(await line).replace(/^recalculate: /, '')}`;
    } finally {
      await server.stop();
    }
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

async function timeThroughScript(browser, processor) {
  const server = await serve();
  try {
    const page = await browser.newPage();
    await page.goto(server.url);
    await ready(page);
    await pinPage(browser, page, processor);
    // A core of its own, from the page's own script, so that the page's fields stay as they are.
    const { median, fastest } = await page.evaluate(`(async () => {
      const { loadCore } = await import('./core.js');
      return (${timeRecalculation})(await loadCore(), ${pageKeystrokes}, ${checkKeystrokes});
    })()`);
    return `core.js recalculate in Chromium: ${median.toFixed(0)} ns wall time, ` +
      `${fastest.toFixed(0)} ns fastest batch`;
  } finally {
    await server.stop();
  }
}

const [what, pinned] = process.argv.slice(2);
if ((what !== 'core' && what !== 'core.js') || (pinned !== undefined && !/^\d+$/.test(pinned))) {
  throw new Error('usage: node web_recalculate_browser.mjs core|core.js [PROCESSOR]');
}
const processor = pinned === undefined ? undefined : Number(pinned);
const browser = await launch('chromium');
try {
  console.log(what === 'core' ? await timeCore(browser, processor)
                              : await timeThroughScript(browser, processor));
} finally {
  await browser.close();
}
