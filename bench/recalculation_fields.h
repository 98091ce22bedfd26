#pragma once

#include <array>
#include <string>

#include "test_support.h"

namespace mirnavo::bench {

// The fields that the recalculation benchmarks run over: both rows filled in.
inline void SetRecalculationFields(testing::FieldTable& fields) {
  fields[Field::Edit1] = "148.5";
  fields[Field::Edit2] = "350";
  fields[Field::Edit4] = "12.3";
  fields[Field::Edit3] = "350";
  fields[Field::Edit5] = "18.7";
}

// Empty when a recalculation of those fields gave the right results; otherwise what is wrong,
// so that only a run that computes the right thing is measured.
inline std::string WrongRecalculationResult(const testing::FieldTable& fields) {
  const std::array<std::string, 5> expected = {"28.46", "18.72", "4226.31", "2779.92", "1446.39"};
  for (std::size_t k = 0; k < expected.size(); ++k) {
    if (fields.Texts()[5 + k] != expected[k])
      return "Edit" + std::to_string(6 + k) + " is " + fields.Texts()[5 + k] + ", not " +
             expected[k];
  }
  return {};
}

}  // namespace mirnavo::bench
