#include "eight_digits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace mirnavo {
namespace {

// Every value below 10^8, against a decimal counter that counts along.
TEST(WriteEightDigits, WritesEveryValueBelowTenToTheEighthExactly) {
  char expected[8];
  std::memset(expected, '0', sizeof expected);
  char got[8];
  for (std::uint32_t v = 0; v < 100'000'000; ++v) {
    WriteEightDigits(v, got);
    if (std::memcmp(got, expected, sizeof got) != 0) {
      FAIL() << v << " written as " << std::string(got, sizeof got);
    }
    for (int k = 7; k >= 0 && ++expected[k] > '9'; --k) expected[k] = '0';
  }
}

}  // namespace
}  // namespace mirnavo
