// Speed of the text conversions and of one recalculation, each conversion measured beside the
// standard-library function that does the same job, on the same inputs, in the same run.
// Every benchmark makes one call per iteration, so the time per iteration is the time per call.
// At the end the reporter prints each conversion's time, and a recalculation's, divided by its
// counterpart's, beside the goal for that ratio.
#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "exact_cost_difference.h"
#include "field_arithmetic.h"
#include "format_number_text.h"
#include "number_format.h"
#include "parse_decimal_text.h"
#include "parse_number_text.h"
#include "recalculate.h"
#include "recalculation_fields.h"
#include "test_support.h"

namespace mirnavo {
namespace {

// A power of two, so that cycling through the inputs costs one mask.
constexpr std::size_t kInputCount = 512;
constexpr std::uint64_t kSeed = 0x4D49524E41564FULL;

// A uniform number in [0, 1) from the generator's raw bits, so that the inputs are the same
// with every standard library.
double Unit(std::mt19937_64& random) { return static_cast<double>(random() >> 11) * 0x1p-53; }

// The numbers the calculator writes and reads, and some that stress the conversions:
// - prices and costs with two decimals (148.5, 1000.50, 2779.92),
// - fuel used as written before the cut: distance / economy + 0.005 (6.67166666666667),
// - differences of two costs, which carry binary noise (1.00999999999999),
// - doubles of every magnitude, from random bit patterns,
// - doubles with a uniform mantissa between 10^-6 and 10^12.
std::vector<double> MakeValues() {
  std::mt19937_64 random(kSeed);
  std::vector<double> values;
  values.reserve(kInputCount);
  while (values.size() < kInputCount) {
    const std::uint64_t kind = random() % 10;
    double value = 0;
    if (kind < 3) {
      value = static_cast<double>(random() % 1'000'000) / 100.0;
    } else if (kind < 5) {
      const double distance = static_cast<double>(1 + random() % 10'000) / 10.0;
      const double economy = static_cast<double>(30 + random() % 300) / 10.0;
      value = distance / economy + 0.005;
    } else if (kind < 6) {
      const double a = static_cast<double>(random() % 1'000'000) / 100.0;
      const double b = static_cast<double>(random() % 1'000'000) / 100.0;
      value = a - b;
    } else if (kind < 8) {
      std::uint64_t bits = random();
      double candidate;
      std::memcpy(&candidate, &bits, sizeof candidate);
      if (!std::isfinite(candidate)) continue;
      value = candidate;
    } else {
      value = Unit(random) * std::pow(10.0, static_cast<double>(random() % 19) - 6.0);
    }
    values.push_back(value);
  }
  return values;
}

const std::vector<double>& Values() {
  static const std::vector<double> values = MakeValues();
  return values;
}

// The field texts of the values, as FormatNumberText writes them with ".", followed by typed
// inputs; the same texts go to every parser.
const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> result;
    for (const double value : Values()) result.push_back(FormatNumberText(value));
    // A few of the texts a person types, in place of the first computed ones.
    const std::array<const char*, 12> typed = {"148.5", "350", "12.3", "18.7", "0.5", "24.99",
                                               "150",   "100", "15",   "20",   "1e3", "7.25"};
    for (std::size_t i = 0; i < typed.size(); ++i) result[i * 37] = typed[i];
    return result;
  }();
  return texts;
}

// Fixes the separators so that the figures do not depend on the machine's locale.
void UseDotSeparator() {
  NumberFormat& format = CurrentNumberFormat();
  format.decimal_separator = '.';
  format.user_locale = UserNumberLocale{};  // "." and no group separator
}

// ---- double to text ----

void BM_FormatNumberText(benchmark::State& state) {
  UseDotSeparator();
  const auto& values = Values();
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text = FormatNumberText(values[i++ & (kInputCount - 1)]);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_FormatNumberText);

void BM_Snprintf15g(benchmark::State& state) {
  const auto& values = Values();
  std::size_t i = 0;
  char buffer[32];
  for (auto _ : state) {
    const int length =
        std::snprintf(buffer, sizeof buffer, "%.15g", values[i++ & (kInputCount - 1)]);
    benchmark::DoNotOptimize(length);
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(BM_Snprintf15g);

void BM_ToCharsGeneral15(benchmark::State& state) {
  const auto& values = Values();
  std::size_t i = 0;
  char buffer[32];
  for (auto _ : state) {
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, values[i++ & (kInputCount - 1)],
                      std::chars_format::general, 15);
    benchmark::DoNotOptimize(result.ptr);
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(BM_ToCharsGeneral15);

// ---- text to number ----

void BM_ParseDecimalText(benchmark::State& state) {
  UseDotSeparator();
  const auto& texts = Texts();
  std::size_t i = 0;
  for (auto _ : state) {
    auto value = ParseDecimalText(texts[i++ & (kInputCount - 1)]);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_ParseDecimalText);

void BM_ParseNumberText(benchmark::State& state) {
  UseDotSeparator();
  const auto& texts = Texts();
  std::size_t i = 0;
  for (auto _ : state) {
    auto result = ParseNumberText(texts[i++ & (kInputCount - 1)]);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_ParseNumberText);

void BM_Strtod(benchmark::State& state) {
  const auto& texts = Texts();
  std::size_t i = 0;
  for (auto _ : state) {
    char* end = nullptr;
    double value = std::strtod(texts[i++ & (kInputCount - 1)].c_str(), &end);
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(end);
  }
}
BENCHMARK(BM_Strtod);

// ---- one recalculation ----

void BM_Recalculate(benchmark::State& state) {
  UseDotSeparator();
  testing::FieldTable fields;
  bench::SetRecalculationFields(fields);
  Recalculate(fields);
  if (const std::string wrong = bench::WrongRecalculationResult(fields); !wrong.empty()) {
    state.SkipWithError(wrong.c_str());
    return;
  }
  for (auto _ : state) {
    Recalculate(fields);
    benchmark::DoNotOptimize(fields.Texts().data());
  }
}
BENCHMARK(BM_Recalculate);

// One keystroke: row 2's economy changes before every run, so that row 2 and the difference
// get new results each time while row 1 stays as it was.
void BM_RecalculateKeystroke(benchmark::State& state) {
  UseDotSeparator();
  testing::FieldTable fields;
  if (const std::string wrong = bench::PrepareKeystrokeRuns(fields); !wrong.empty()) {
    state.SkipWithError(wrong.c_str());
    return;
  }
  int run = 0;
  for (auto _ : state) {
    fields[Field::Edit5] = bench::RowTwoEconomy(run++);
    Recalculate(fields);
    benchmark::DoNotOptimize(fields.Texts().data());
  }
}
BENCHMARK(BM_RecalculateKeystroke);

// ---- the difference of two displayed costs ----

// Costs as the cut leaves them, below a million with two decimals ("4226.31").
const std::vector<std::string>& CostTexts() {
  static const std::vector<std::string> texts = [] {
    std::mt19937_64 random(kSeed);
    std::vector<std::string> result;
    for (std::size_t k = 0; k < kInputCount; ++k) {
      const std::uint64_t hundredths = random() % 100'000'000;
      const std::uint64_t cents = hundredths % 100;
      result.push_back(std::to_string(hundredths / 100) + (cents < 10 ? ".0" : ".") +
                       std::to_string(cents));
    }
    return result;
  }();
  return texts;
}

// The exact difference that Recalculate takes for such costs.
void BM_ExactCostDifference(benchmark::State& state) {
  const auto& texts = CostTexts();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto difference =
        ExactCostDifference(texts[i & (kInputCount - 1)], texts[(i + 1) & (kInputCount - 1)], '.');
    ++i;
    benchmark::DoNotOptimize(difference);
  }
}
BENCHMARK(BM_ExactCostDifference);

// The field arithmetic's difference of the same texts, which other cost texts take.
void BM_TextCostDifference(benchmark::State& state) {
  UseDotSeparator();
  const NumberFormat& format = CurrentNumberFormat();
  const auto& texts = CostTexts();
  std::size_t i = 0;
  for (auto _ : state) {
    const double minuend = TextOperandValue(texts[i & (kInputCount - 1)], format);
    const double subtrahend = TextOperandValue(texts[(i + 1) & (kInputCount - 1)], format);
    ++i;
    benchmark::DoNotOptimize(NumberDifference(minuend, subtrahend));
  }
}
BENCHMARK(BM_TextCostDifference);

// The console report, followed by each conversion's time per call over its counterpart's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // With --benchmark_repetitions the median stands for the family.
      const bool plain = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (plain || median) nanoseconds_[run.run_name.function_name] = NanosecondsPerCall(run);
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    struct Pair {
      const char* ours;
      const char* theirs;
      double goal;
    };
    static constexpr std::array<Pair, 6> kPairs = {{
        {"BM_FormatNumberText", "BM_Snprintf15g", 1.0},
        {"BM_FormatNumberText", "BM_ToCharsGeneral15", 0.7},
        {"BM_ParseDecimalText", "BM_Strtod", 1.0},
        {"BM_ParseNumberText", "BM_Strtod", 1.0},
        // A recalculation reads up to five short decimals and writes five results: the
        // goal is the time of ten strtod calls.
        {"BM_Recalculate", "BM_Strtod", 10.0},
        {"BM_RecalculateKeystroke", "BM_Strtod", 10.0},
    }};
    std::ostream& out = GetOutputStream();
    out << "\nCPU time per call, ours over the standard library's\n";
    for (const auto& [ours, theirs, goal] : kPairs) {
      const auto a = nanoseconds_.find(ours);
      const auto b = nanoseconds_.find(theirs);
      if (a == nanoseconds_.end() || b == nanoseconds_.end()) continue;
      out << "  " << std::left << std::setw(23) << ours << " / " << std::setw(19) << theirs
          << std::right << std::fixed << std::setprecision(1) << std::setw(7) << a->second
          << " ns /" << std::setw(6) << b->second << " ns = " << std::setprecision(2)
          << std::setw(5) << a->second / b->second << " (goal: at most " << goal << ")\n";
    }
  }

 private:
  static double NanosecondsPerCall(const Run& run) {
    const double seconds_per_unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
    return run.GetAdjustedCPUTime() / seconds_per_unit * 1e9;
  }

  std::map<std::string, double> nanoseconds_;
};

}  // namespace
}  // namespace mirnavo

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  mirnavo::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
