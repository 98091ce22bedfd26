// One recalculation through web/core.js under node, as the page runs it on each change: the ten
// texts into the module, Recalculate, the ten texts and the error back. The same fields as
// BM_Recalculate in mirnavo_bench.cpp, so that the two figures compare.
//   node web_recalculate_bench.mjs MODULE_DIR
// Prints the nanoseconds per recalculation of the median batch, in processor time and in wall time.
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { performance } from 'node:perf_hooks';
import { pathToFileURL } from 'node:url';

const moduleDir = process.argv[2];
if (!moduleDir) throw new Error('usage: node web_recalculate_bench.mjs MODULE_DIR');
const { loadCore } = await import(pathToFileURL(path.join(moduleDir, 'core.js')).href);
const core = await loadCore({ wasmBinary: await readFile(path.join(moduleDir, 'mirnavo-core.wasm')) });

let texts = ['148.5', '350', '350', '12.3', '18.7', '0', '0', '0', '0', '0'];
texts = core.recalculate(texts).texts;
const expected = ['28.46', '18.72', '4226.31', '2779.92', '1446.39'];
if (texts.slice(5).join() !== expected.join()) {
  throw new Error(`wrong results: ${texts.slice(5).join(' ')}`);
}

const batch = 20000;
const batches = 15;
const processorPerCall = [];
const wallPerCall = [];
let sink = 0;
const processorMicroseconds = () => {
  const usage = process.cpuUsage();
  return usage.user + usage.system;
};
for (let b = 0; b < batches + 3; ++b) {
  const start = performance.now();
  const processorStart = processorMicroseconds();
  for (let i = 0; i < batch; ++i) sink += core.recalculate(texts).texts[9].length;
  const processor = processorMicroseconds() - processorStart;
  const wall = performance.now() - start;
  if (b < 3) continue;  // the first batches warm the JIT up
  processorPerCall.push((processor * 1e3) / batch);
  wallPerCall.push((wall * 1e6) / batch);
}
if (sink === 0) throw new Error('nothing computed');
const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
console.log(`core.js recalculate: ${median(processorPerCall).toFixed(0)} ns processor time, ` +
            `${median(wallPerCall).toFixed(0)} ns wall time`);
