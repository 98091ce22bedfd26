// The decimal reading behind the locale conversion and the exact cost difference: the nearest
// double, ties to even, on every target, whichever library does it (the C++ library's
// from_chars, or fast_float where that has none).
#include "read_double.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "bit_cast.h"

namespace mirnavo {
namespace {

TEST(ReadDouble, RoundsToTheNearestDoubleTiesToEven) {
  struct Case {
    const char* text;
    double expected;
  } cases[] = {
      {"0.1", 0x1.999999999999ap-4},
      {"148.5", 148.5},
      {"-12.25", -12.25},
      {"-0.0", -0.0},
      {"0e5", 0.0},
      // Halfway between two doubles: to the even one, either way.
      {"9007199254740993", 0x1p53},
      {"9007199254740995", 0x1.0000000000002p53},
      // A digit far beyond the 19 that fit 64 bits decides: just above halfway.
      {"9007199254740993.00000000000000000000000000001", 0x1.0000000000001p53},
      {"9007199254740992.99999999999999999999999999999", 0x1p53},
      {"0.9007199254740993e16", 0x1p53},
      // The edges of the subnormal and the normal range.
      {"2.2250738585072011e-308", 0x0.fffffffffffffp-1022},
      {"2.2250738585072012e-308", 0x1p-1022},
      {"4.9406564584124654e-324", 0x1p-1074},
      {"2.4703282292062328e-324", 0x1p-1074},
      {"1e-310", 1e-310},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"1.7976931348623158e308", std::numeric_limits<double>::max()},
  };
  for (const Case& c : cases) {
    double value = 0;
    const char* end = c.text + std::strlen(c.text);
    const auto result = ReadDouble(c.text, end, value);
    EXPECT_EQ(result.ec, std::errc()) << c.text;
    EXPECT_EQ(result.ptr, end) << c.text;
    // Bits, so that -0.0 and 0.0 differ.
    EXPECT_EQ(BitCast<std::uint64_t>(value), BitCast<std::uint64_t>(c.expected)) << c.text;
  }
}

TEST(ReadDouble, BeyondTheLargestOrRoundingToZeroIsOutOfRange) {
  for (const char* text : {"1.7976931348623159e308", "1e309", "-1e400", "2.4703282292062327e-324",
                           "1e-400", "-0.1e-330"}) {
    double value = 0;
    EXPECT_EQ(ReadDouble(text, text + std::strlen(text), value).ec, std::errc::result_out_of_range)
        << text;
  }
}

}  // namespace
}  // namespace mirnavo
