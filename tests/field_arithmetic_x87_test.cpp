// The number arithmetic against the x87, where long double is its format: each operation
// rounds its exact result to extended as the x87 does, then once to double, and fails where
// that double is infinite.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include "exceptions.h"
#include "field_arithmetic.h"
#include "x87_reference.h"

namespace mirnavo {
namespace {

TEST(FieldArithmeticX87, NumberArithmeticGivesTheHardwareBits) {
  const std::uint16_t saved = x87::ControlWord();
  x87::SetControlWord(x87::kReferenceControlWord);
  const struct {
    const char* name;
    char op;
    double (*number)(double, double);
  } operations[] = {
      {"product", '*', NumberProduct},
      {"sum", '+', NumberSum},
      {"difference", '-', NumberDifference},
  };
  const double operands[] = {0.0,   -0.0,   1.0,         0x1p-53 + 0x1p-64, 28.46,  148.5,
                             1e300, -1e300, DBL_MAX,     DBL_TRUE_MIN,      1e-310, 10000.0,
                             0.005, -3.25,  0x1p63 + 1., 1.0 / 3.0};
  for (const auto& operation : operations) {
    for (const double a : operands) {
      for (const double b : operands) {
        const std::string name =
            std::string(operation.name) + " of " + std::to_string(a) + " and " + std::to_string(b);
        const volatile double expected = static_cast<double>(
            x87::HardwareOperation(operation.op, static_cast<long double>(a), b));
        if (std::isinf(expected)) {
          EXPECT_THROW((void)operation.number(a, b), EOverflow) << name;
        } else {
          double got = 0;
          EXPECT_NO_THROW(got = operation.number(a, b)) << name;
          const double want = expected;
          EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << name << ": " << got;
        }
      }
    }
  }
  x87::SetControlWord(saved);
}

}  // namespace
}  // namespace mirnavo
