#pragma once

#include <array>
#include <cstdio>
#include <string>

#include "float_environment.h"
#include "number_format.h"
#include "recalculate.h"
#include "test_support.h"

namespace mirnavo::bench {

// Row 2's economy in run `run`: the timings change it on every run, as a keystroke would, so
// that each recalculation gives row 2 and the difference new results.
inline const char* RowTwoEconomy(int run) { return run % 2 == 0 ? "18.7" : "18.8"; }

// The fields that the recalculation benchmarks run over: both rows filled in.
inline void SetRecalculationFields(testing::FieldTable& fields) {
  fields[Field::Edit1] = "148.5";
  fields[Field::Edit2] = "350";
  fields[Field::Edit4] = "12.3";
  fields[Field::Edit3] = "350";
  fields[Field::Edit5] = RowTwoEconomy(0);
}

// Empty when a recalculation of those fields gave the right results; otherwise what is wrong,
// so that only a run that computes the right thing is measured.
inline std::string WrongRecalculationResult(const testing::FieldTable& fields, int run = 0) {
  const std::array<std::string, 5> expected =
      run % 2 == 0 ? std::array<std::string, 5>{"28.46", "18.72", "4226.31", "2779.92", "1446.39"}
                   : std::array<std::string, 5>{"28.46", "18.62", "4226.31", "2765.07", "1461.24"};
  for (std::size_t k = 0; k < expected.size(); ++k) {
    if (fields.Texts()[5 + k] != expected[k])
      return "Edit" + std::to_string(6 + k) + " is " + fields.Texts()[5 + k] + ", not " +
             expected[k];
  }
  return {};
}

// Sets the fields and recalculates them with each of row 2's economies in turn, as the
// keystroke timings do before they start: empty when both runs gave the right results,
// otherwise what is wrong. Row 2's economy is left as run 1 set it.
inline std::string PrepareKeystrokeRuns(testing::FieldTable& fields) {
  SetRecalculationFields(fields);
  for (int run = 0; run < 2; ++run) {
    fields[Field::Edit5] = RowTwoEconomy(run);
    Recalculate(fields);
    if (std::string wrong = WrongRecalculationResult(fields, run); !wrong.empty()) return wrong;
  }
  return {};
}

// The start of a program that times or counts recalculations on its own, without a benchmark
// library: the program's floating-point environment, "." and no group separator whatever the
// locale, and the fields as PrepareKeystrokeRuns leaves them. False, with what is wrong on
// stderr, when those runs gave wrong results.
inline bool StartRecalculationProgram(testing::FieldTable& fields) {
  EstablishFloatEnvironment();
  CurrentNumberFormat() = NumberFormat{};
  if (const std::string wrong = PrepareKeystrokeRuns(fields); !wrong.empty()) {
    std::fprintf(stderr, "%s\n", wrong.c_str());
    return false;
  }
  return true;
}

}  // namespace mirnavo::bench
