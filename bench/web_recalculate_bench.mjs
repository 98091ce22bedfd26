// One recalculation through web/core.js under node (bench/web_recalculate_loop.mjs).
//   node web_recalculate_bench.mjs MODULE_DIR
// Prints the nanoseconds of wall time per recalculation (the median and the fastest batch), as
// bench/recalculate_timing.cpp does.
import { loadModuleCore } from '../tests/web/module_core.mjs';
import { timeRecalculation } from './web_recalculate_loop.mjs';

const moduleDir = process.argv[2];
if (!moduleDir) throw new Error('usage: node web_recalculate_bench.mjs MODULE_DIR');
const { median, fastest } = timeRecalculation(await loadModuleCore(moduleDir));
console.log(`core.js recalculate: ${median.toFixed(0)} ns wall time, ${fastest.toFixed(0)} ns fastest batch`);
