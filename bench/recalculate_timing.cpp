// One recalculation, timed by the same code wherever it is built: natively and in WebAssembly
// (under node), so that the two figures compare (tools/measure/bench-web.sh runs both). The fields
// are those of BM_Recalculate in mirnavo_bench.cpp, with row 2's economy changed before each run as
// a keystroke changes it (bench/web_recalculate_loop.mjs does the same through the page's
// script). Prints the nanoseconds per recalculation of the median batch, in processor time (the
// steadier figure on a busy machine, as Google Benchmark reports) and in wall time, and of the
// fastest batch in wall time (the one that other work on the machine disturbed least), or fails
// if the results are wrong.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include "recalculation_fields.h"

namespace {

// The process's processor time in nanoseconds. Under node, the C library's clock() is wall time,
// so it is asked of node itself.
#ifdef __EMSCRIPTEN__
EM_JS(double, ProcessorMicroseconds, (), {
  if (typeof process == 'object' && process.cpuUsage) {
    const usage = process.cpuUsage();
    return usage.user + usage.system;
  }
  return performance.now() * 1000;
});
double ProcessorNanoseconds() { return ProcessorMicroseconds() * 1000; }
#else
double ProcessorNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}
#endif

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  using namespace mirnavo;
  testing::FieldTable fields;
  if (!bench::StartRecalculationProgram(fields)) return 1;

  constexpr int kBatch = 20000;
  constexpr int kBatches = 15;
  // In a browser the first batches run before the engine has optimised the module, which it does
  // on another processor when bench/web_recalculate_browser.mjs pins the page: up to about 15.
  constexpr int kWarmUp = 25;
  std::vector<double> wall_per_run;
  std::vector<double> processor_per_run;
  std::size_t sink = 0;
  for (int b = 0; b < kBatches + kWarmUp; ++b) {
    const auto start = std::chrono::steady_clock::now();
    const double processor_start = ProcessorNanoseconds();
    for (int i = 0; i < kBatch; ++i) {
      fields[Field::Edit5] = bench::RowTwoEconomy(i);
      Recalculate(fields);
      sink += fields.Texts()[9].size();
    }
    const double processor = ProcessorNanoseconds() - processor_start;
    const std::chrono::duration<double, std::nano> wall = std::chrono::steady_clock::now() - start;
    if (b < kWarmUp) continue;
    wall_per_run.push_back(wall.count() / kBatch);
    processor_per_run.push_back(processor / kBatch);
  }
  if (sink == 0) return 1;
  std::printf("recalculate: %.0f ns processor time, %.0f ns wall time, %.0f ns fastest batch\n",
              Median(processor_per_run), Median(wall_per_run),
              *std::min_element(wall_per_run.begin(), wall_per_run.end()));
  return 0;
}
