// Where a keystroke's time goes on the page's side of the module, under node: the keystroke of
// bench/web_recalculate_loop.mjs through web/core.js as the page makes it, and the same without
// reading the changed fields back, so that the difference is the cost of reading results (the
// core alone is build-web/bench/recalculate_timing.js, which tools/measure/bench-web.sh times).
//   node web_boundary_bench.mjs MODULE_DIR [ROUNDS]
// Prints nanoseconds per recalculation, the median batch of each, per round: processor time (the
// steadier figure on a busy machine) and, in brackets, wall time.
import { loadModuleCore } from '../tests/web/module_core.mjs';
import { checkKeystrokes, pageKeystrokes } from './web_recalculate_loop.mjs';

const [moduleDir, roundsText = '3'] = process.argv.slice(2);
if (!moduleDir) throw new Error('usage: node web_boundary_bench.mjs MODULE_DIR [ROUNDS]');
const core = await loadModuleCore(moduleDir);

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

const reading = pageKeystrokes(core);
checkKeystrokes(reading);
const notReading = pageKeystrokes(core, false);
for (let r = 0; r < Number(roundsText); ++r) {
  console.log(`core.js ${time(reading.run)}, without reading results ${time(notReading.run)}`);
}
