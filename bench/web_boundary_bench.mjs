// Where a keystroke's time goes on the page's side of the module, under node: the same
// recalculation (row 2's economy changes each run) through web/core.js, and through the module's
// exports called bare, first without reading the results back and then reading them, so that the
// differences are the cost of reading results and of the rest of core.js.
//   node web_boundary_bench.mjs MODULE_DIR [ROUNDS]
// Prints nanoseconds per recalculation, the median batch of each, per round: processor time (the
// steadier figure on a busy machine) and, in brackets, wall time.
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { pageKeystrokes } from './web_recalculate_loop.mjs';

const [moduleDir, roundsText = '3'] = process.argv.slice(2);
if (!moduleDir) throw new Error('usage: node web_boundary_bench.mjs MODULE_DIR [ROUNDS]');
const load = (name) => import(pathToFileURL(path.join(moduleDir, name)).href);
const wasmBinary = await readFile(path.join(moduleDir, 'mirnavo-core.wasm'));
const core = await (await load('core.js')).loadCore({ wasmBinary });
// A second instance of the module, for the bare calls.
const bare = await (await load('mirnavo-core.js')).default({ wasmBinary });
bare._mirnavo_start();
const table = bare._mirnavo_table() >>> 2;

const start = ['148.5', '350', '350', '12.3', '18.7', '0', '0', '0', '0', '0'];
const economies = ['18.7', '18.8'];
const expected = '28.46 18.62 4226.31 2765.07 1461.24';
// Short ASCII texts only, as in these runs.
const put = (index, text) => {
  const address = bare._mirnavo_field(index, text.length);
  const bytes = bare.HEAPU8;
  for (let i = 0; i < text.length; ++i) bytes[address + i] = text.charCodeAt(i);
};
const get = (slot) => {
  const words = bare.HEAPU32;
  const bytes = bare.HEAPU8;
  const address = words[table + 2 * slot];
  return new TextDecoder().decode(bytes.subarray(address, address + words[table + 2 * slot + 1]));
};
const getShort = (slot) => {
  const words = bare.HEAPU32;
  const h = bare.HEAPU8;
  const a = words[table + 2 * slot];
  return String.fromCharCode(h[a], h[a + 1], h[a + 2], h[a + 3], h[a + 4], h[a + 5], h[a + 6],
    h[a + 7]).slice(0, words[table + 2 * slot + 1]);
};
start.forEach((text, i) => put(i, text));
bare._mirnavo_recalculate(0x3ff);

const processorMicroseconds = () => {
  const usage = process.cpuUsage();
  return usage.user + usage.system;
};
const median = (values) => values.sort((x, y) => x - y)[values.length >> 1];
const time = (run) => {
  const wall = [];
  const processor = [];
  for (let b = 0; b < 18; ++b) {
    const begin = performance.now();
    const processorBegin = processorMicroseconds();
    for (let i = 0; i < 20000; ++i) run(i);
    if (b < 3) continue;
    wall.push(((performance.now() - begin) * 1e6) / 20000);
    processor.push(((processorMicroseconds() - processorBegin) * 1e3) / 20000);
  }
  return `${median(processor).toFixed(0)} ns (${median(wall).toFixed(0)})`;
};

// As the page does: the changed field's text goes in, the changed fields' texts come back.
const { run: throughCore, texts } = pageKeystrokes(core);
const bareCalls = (i) => {
  put(4, economies[i & 1]);
  bare._mirnavo_recalculate(1 << 4);
};
// The texts as the module holds them, kept up to date with those each call changes.
const fields = start.map((_, i) => get(i));
const bareCallsReading = (i) => {
  put(4, economies[i & 1]);
  const changed = bare._mirnavo_recalculate(1 << 4);
  for (let k = 0; k < 10; ++k) if (changed & (1 << k)) fields[k] = getShort(k);
};

// Both ways give the example's results before anything is timed.
throughCore(1);
bareCallsReading(1);
for (const [name, results] of [['core.js', texts], ['bare', fields]]) {
  if (results.slice(5).join(' ') !== expected) throw new Error(`${name}: ${results.slice(5)}`);
}
if (get(9) !== '1461.24') throw new Error(`bare difference: ${get(9)}`);

for (let r = 0; r < Number(roundsText); ++r) {
  console.log(`core.js ${time(throughCore)}, bare calls reading results ` +
    `${time(bareCallsReading)}, bare calls ${time(bareCalls)}`);
}
