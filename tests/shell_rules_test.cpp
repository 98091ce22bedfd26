// The rules both shells apply: the application title, the error box's text, the failure
// classification, the show command, the scaling arithmetic and the layout rules.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "application_title.h"
#include "exceptions.h"
#include "failure_kind.h"
#include "failure_rows.h"
#include "failure_text.h"
#include "layout.h"
#include "scaling.h"
#include "show_state.h"

namespace mirnavo {
namespace {

// Lower-cases ASCII letters and marks every unit it was given, so a test sees exactly which
// part of the name the title rule hands to the system's conversion.
std::u16string MarkingLowerCase(std::u16string_view text) {
  // Letters are lowered one UTF-16 unit at a time. Anything outside A to Z passes unchanged, which
  // covers full-width letters and both halves of a surrogate pair, so the expected titles do not
  // depend on a locale.
  std::u16string lowered;
  for (const char16_t unit : text)
    lowered += (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
  // The brackets go around an empty text too. That is how "X.EXE" giving "X<>" differs from an
  // empty path giving "": in the first the conversion was called with nothing, in the second it
  // was not called.
  return u"<" + lowered + u">";
}

struct TitleCase {
  const char* what;
  std::u16string_view path;
  // The expected title, with the brackets that MarkingLowerCase puts around the part it was
  // handed.
  std::u16string_view title;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case is reported by its
// description instead of a dump of its bytes. It has to stay in the namespace of the type.
void PrintTo(const TitleCase& c, std::ostream* out) { *out << c.what; }

class ApplicationTitleTest : public ::testing::TestWithParam<TitleCase> {};

// "FUEL.EXE" loses its extension, "F" is kept as it is and "UEL" goes through the conversion,
// which gives "F<uel>". A first character already in lower case stays so: "mIRNAVO.bin" gives
// "m<irnavo>".
TEST_P(ApplicationTitleTest, CutsAtTheFirstDotAndLowersAllButTheFirstCharacter) {
  EXPECT_EQ(ApplicationTitleFromPath(GetParam().path, MarkingLowerCase), GetParam().title)
      << GetParam().what;
}

// The folder has to go before the cut at the dot: cutting "/opt/v1.2/FUEL" first would leave
// "/opt/v1" and lose the name. The character outside the BMP takes two UTF-16 units, so a rule
// that kept one unit would put the bracket between the halves of the pair.
INSTANTIATE_TEST_SUITE_P(
    Names, ApplicationTitleTest,
    ::testing::Values(
        TitleCase{"upper-case name and extension", u"FUEL.EXE", u"F<uel>"},
        TitleCase{"cut at the first dot, not the last", u"fuel.calc.exe", u"f<uel>"},
        TitleCase{"folder dropped", u"/usr/local/bin/FuelCost", u"F<uelcost>"},
        TitleCase{"dot in a folder name is not a cut", u"/opt/v1.2/FUEL", u"F<uel>"},
        TitleCase{"no extension", u"mirnavo", u"m<irnavo>"},
        TitleCase{"first letter kept in lower case", u"mIRNAVO.bin", u"m<irnavo>"},
        TitleCase{"one letter", u"X.EXE", u"X<>"},
        TitleCase{"name that starts with a dot", u"/home/u/.hidden", u""},
        TitleCase{"empty path", u"", u""}, TitleCase{"path ending in a folder", u"/opt/", u""},
        TitleCase{"first character outside the BMP stays whole", u"\U0001D400BC.EXE",
                  u"\U0001D400<bc>"},
#ifdef _WIN32
        TitleCase{"Windows folder", u"C:\\Program Files\\Mirnavo\\FUEL.EXE", u"F<uel>"},
        TitleCase{"mixed separators", u"C:/Tools\\v1.2/FUEL.EXE", u"F<uel>"},
#else
        TitleCase{"backslash is part of a POSIX name", u"A\\B.EXE", u"A<\\b>"},
#endif
        TitleCase{"full-width letters reach the conversion", u"ＦＵＥＬ.exe", u"Ｆ<ＵＥＬ>"}),
    [](const ::testing::TestParamInfo<TitleCase>& test) {
      // Test names may hold only letters, digits and underscores and must be unique within the
      // suite. The descriptions contain spaces and commas, so the index names the case.
      return "case" + std::to_string(test.index);
    });

struct FailureTextCase {
  const char* message;
  const char* text;
};

// The quotes make an empty message and a trailing space or line break visible in the output.
void PrintTo(const FailureTextCase& c, std::ostream* out) { *out << '"' << c.message << '"'; }

class FailureTextTest : public ::testing::TestWithParam<FailureTextCase> {};

// The last character decides, by its code against that of the dot, 0x2E. "a/" ends in 0x2F and
// gets a dot; "a-" ends in 0x2D and does not, nor does "Done.", whose last character is equal and
// not above.
TEST_P(FailureTextTest, AppendsADotOnlyAfterACharacterAboveIt) {
  EXPECT_EQ(FailureText(GetParam().message), GetParam().text) << "message: " << GetParam().message;
}

// The lone byte 0x80 must count as 128, above the dot. Compared as a signed char it would be
// negative, and no dot would follow.
INSTANTIATE_TEST_SUITE_P(
    Messages, FailureTextTest,
    ::testing::Values(FailureTextCase{"", ""},  // empty stays empty
                      FailureTextCase{"Invalid value", "Invalid value."},
                      FailureTextCase{"code 1", "code 1."},  // digit
                      FailureTextCase{"value:", "value:."},  // colon
                      FailureTextCase{"a/", "a/."},          // just above "."
                      FailureTextCase{"Done.", "Done."},     // not doubled
                      FailureTextCase{"a-", "a-"},           // just below "."
                      FailureTextCase{"a,", "a,"}, FailureTextCase{"Stop!", "Stop!"},
                      FailureTextCase{"(x)", "(x)"}, FailureTextCase{"x ", "x "},
                      FailureTextCase{"x\n", "x\n"},
                      FailureTextCase{"0 による浮動小数点数除算", "0 による浮動小数点数除算."},
                      // A full-width stop is one character, above ".".
                      FailureTextCase{"終わり。", "終わり。."},
                      // A lone continuation byte is compared as it is.
                      FailureTextCase{"\x80", "\x80."}));

struct MulDivCase {
  int value;
  int numerator;
  int denominator;
  int result;
};

void PrintTo(const MulDivCase& c, std::ostream* out) {
  *out << c.value << " * " << c.numerator << " / " << c.denominator;
}

class MulDivRoundTest : public ::testing::TestWithParam<MulDivCase> {};

// Halves move away from zero whichever operand carries the sign: 3 / 2 is 1.5 and gives 2, while
// -3 / 2 and 3 / -2 both give -2. Adding half the denominator without regard to sign would get the
// negative cases wrong.
TEST_P(MulDivRoundTest, RoundsHalvesAwayFromZero) {
  const MulDivCase& c = GetParam();
  EXPECT_EQ(MulDivRound(c.value, c.numerator, c.denominator), c.result)
      << c.value << " * " << c.numerator << " / " << c.denominator;
}

// Results that are not halves go to the nearest integer: 345 * 15 / 12 is 431.25 and gives 431, 16
// * 96 / 72 is 21.33 and gives 21. In the last case the product is 6,000,000,000, so it needs a
// type wider than a 32-bit int even though the result fits.
INSTANTIATE_TEST_SUITE_P(Values, MulDivRoundTest,
                         ::testing::Values(MulDivCase{280, 15, 12, 350},   // Edit8 left, 120 dpi
                                           MulDivCase{345, 15, 12, 431},   // Edit8 right
                                           MulDivCase{-12, 120, 96, -15},  // form font, 120 dpi
                                           MulDivCase{3, 1, 2, 2}, MulDivCase{-3, 1, 2, -2},
                                           MulDivCase{3, 1, -2, -2}, MulDivCase{353, 13, 12, 382},
                                           MulDivCase{20, 72, 120, 12}, MulDivCase{16, 96, 72, 21},
                                           // The product exceeds int without overflowing.
                                           MulDivCase{2'000'000'000, 3, 4, 1'500'000'000}));

// The size is multiplied by the screen's resolution over the design's, and its sign is kept: -12 *
// 144 / 96 is -18.
TEST(FontPixelsForResolutionTest, FollowsTheScreenResolution) {
  EXPECT_EQ(FontPixelsForResolution(-12, 96, 96), -12);
  EXPECT_EQ(FontPixelsForResolution(-12, 120, 96), -15);
  EXPECT_EQ(FontPixelsForResolution(-12, 144, 96), -18);
  EXPECT_EQ(FontPixelsForResolution(12, 108, 96), 14);  // 13.5 rounds away from zero
}

// The parentheses around each expected Edges are needed: without them the preprocessor would split
// the braces at their commas into further macro arguments.
TEST(ScaleEdgesTest, EachEdgeRoundsOnItsOwn) {
  // Edit8 at 120 dpi, "0" 15 px high: width 81, not 65 * 15 / 12 = 81.25 rounded from the left.
  EXPECT_EQ(ScaleEdges({280, 24, 345, 44}, 15, 12), (Edges{350, 30, 431, 55}));
  // IPAPGothic's "0" at 12 px measures 13: the bevel grows from 353 to 382.
  EXPECT_EQ(ScaleEdges({0, 0, 353, 73}, 13, 12), (Edges{0, 0, 382, 79}));
  // A measured height equal to the design's leaves the edges untouched, so a form shown as
  // designed does not shift by rounding.
  EXPECT_EQ(ScaleEdges({16, 24, 65, 44}, 12, 12), (Edges{16, 24, 65, 44}));
}

struct OwnFontCase {
  int screen_dpi;
  // The measured height in pixels of the form font's "0", set against the 12 of the design.
  int measured;
  int points;
};

void PrintTo(const OwnFontCase& c, std::ostream* out) {
  *out << c.screen_dpi << " dpi, measured " << c.measured;
}

class OwnFontPointsTest : public ::testing::TestWithParam<OwnFontCase> {};

// Pixels become points at the screen's resolution, then grow by measured over designed height. At
// 144 dpi, 20 * 72 / 144 is 10 points, and 10 * 18 / 12 is 15.
TEST_P(OwnFontPointsTest, TwentyPixelFont) {
  const OwnFontCase& c = GetParam();
  EXPECT_EQ(OwnFontPoints(20, c.screen_dpi, c.measured, 12), c.points)
      << c.screen_dpi << " dpi, measured " << c.measured;
}

INSTANTIATE_TEST_SUITE_P(Screens, OwnFontPointsTest,
                         ::testing::Values(OwnFontCase{96, 12, 15},   // as designed
                                           OwnFontCase{96, 13, 16},   // 16.25: substitute face
                                           OwnFontCase{120, 15, 15},  // 12 pt, then * 15 / 12
                                           OwnFontCase{120, 16, 16},  // 12 pt, then * 16 / 12
                                           OwnFontCase{144, 18, 15}));

// Each row's failure as every shell classifies it, and the box text that follows from that.
TEST(ClassifyFailureTest, SilentForAnAbortAMessageForAnExceptionEmptyOtherwise) {
  for (const testing::FailureRow& row : testing::kFailureRows) {
    const ClassifiedFailure classified = ClassifyFailure(testing::Raised(row));
    EXPECT_EQ(classified.kind, row.kind) << row.name;
    // No box at all and a box with an empty text are different outcomes, hence the optional. A
    // silent failure gives nullopt; an unknown one has an empty message, which FailureText leaves
    // empty, and so still gives a box.
    const std::optional<std::string> box =
        classified.kind == FailureKind::kSilent
            ? std::nullopt
            : std::optional<std::string>(FailureText(classified.message));
    EXPECT_EQ(box, row.box) << row.name;
  }
  // Nothing of an abort's message is kept, nor anything of what is not an exception class.
  EXPECT_EQ(ClassifyFailure(std::make_exception_ptr(EAbort("stopped"))).message, "");
  // A thrown int has no message to read, so the kind alone tells it from an exception whose
  // message is empty.
  const ClassifiedFailure number = ClassifyFailure(std::make_exception_ptr(42));
  EXPECT_EQ(number.kind, FailureKind::kUnknown);
  EXPECT_EQ(number.message, "");
}

// The commands are given as plain numbers where no named constant is used, so the neighbours of
// the two special values are covered too. Hiding, unlisted and negative commands fall back to the
// normal state instead of failing.
TEST(ShowStateTest, OnlyMaximisedAndMinimisedChangeTheFirstAppearance) {
  const struct {
    int command;
    InitialShowState state;
  } cases[] = {
      {kShowMaximized, InitialShowState::kMaximized},
      {kShowMinNoActive, InitialShowState::kMinimized},
      {kShowDefault, InitialShowState::kNormal},
      {0, InitialShowState::kNormal},   // SW_HIDE
      {1, InitialShowState::kNormal},   // SW_SHOWNORMAL
      {2, InitialShowState::kNormal},   // SW_SHOWMINIMIZED: only 7 minimises
      {6, InitialShowState::kNormal},   // SW_MINIMIZE
      {11, InitialShowState::kNormal},  // SW_FORCEMINIMIZE
      {-1, InitialShowState::kNormal},
  };
  for (const auto& c : cases) EXPECT_EQ(ShowStateForCommand(c.command), c.state) << c.command;
}

// The flag decides, not the value: with it set, 0 is passed on as a real command and not taken for
// a missing one; without it, even a maximise command is ignored in favour of the default.
TEST(ShowStateTest, TheStartupCommandCountsOnlyWhenTheStartupInformationCarriesIt) {
  EXPECT_EQ(StartupShowCommandFrom(true, kShowMinNoActive), kShowMinNoActive);
  EXPECT_EQ(StartupShowCommandFrom(true, 0), 0);
  EXPECT_EQ(StartupShowCommandFrom(false, kShowMaximized), kShowDefault);
  EXPECT_EQ(StartupShowCommandFrom(false, 0), kShowDefault);
}

// The height is the line's plus 8, and the bottom edge passed in plays no part: 24 + 15 + 8 is 47
// whether the design ended at 44 or at 60. A line of height 0 still leaves the 8 pixels.
TEST(LayoutTest, AnEditTakesItsHeightFromTheLineAndKeepsItsWidth) {
  // Edit8 at 96 dpi, IPAPGothic's line 15 px high: 23 px, whatever the design said.
  EXPECT_EQ(FitEdit({303, 24, 374, 44}, 15), (Edges{303, 24, 374, 47}));
  EXPECT_EQ(FitEdit({303, 24, 374, 60}, 15), (Edges{303, 24, 374, 47}));
  EXPECT_EQ(FitEdit({10, 5, 20, 5}, 0), (Edges{10, 5, 20, 13}));
}

// Left and top stay, and right and bottom follow from the caption: 16 + 88 is 104 and 8 + 15 is
// 23. A label also shrinks below its designed width, as the caption 20 wide shows.
TEST(LayoutTest, ALabelIsAsLargeAsItsCaption) {
  EXPECT_EQ(FitLabel({16, 8, 65, 21}, 88, 15), (Edges{16, 8, 104, 23}));
  EXPECT_EQ(FitLabel({16, 8, 65, 21}, 20, 12), (Edges{16, 8, 36, 20}));
  EXPECT_EQ(FitLabel({16, 8, 65, 21}, 0, 0), (Edges{16, 8, 16, 8}));  // an empty caption
}

// The size is the largest right edge by the largest bottom edge, each found on its own. A control
// from (50, 40) to (60, 45) needs 60 by 45, not its own 10 by 5, since the space before it belongs
// to the client area.
TEST(LayoutTest, TheClientAreaIsTheControlsBoundingBoxFromTheOrigin) {
  const struct {
    const char* what;
    std::vector<Edges> controls;
    ClientSize size;
  } cases[] = {
      {"no controls", {}, {0, 0}},
      {"one control away from the origin", {{50, 40, 60, 45}}, {60, 45}},
      {"widest and lowest are different controls",
       {{0, 0, 382, 79}, {303, 100, 374, 123}, {16, 110, 104, 134}},
       {382, 134}},
      {"a control inside another adds nothing", {{0, 0, 100, 50}, {10, 10, 20, 20}}, {100, 50}},
  };
  for (const auto& c : cases) EXPECT_EQ(ClientAreaSize(c.controls), c.size) << c.what;
}

}  // namespace
}  // namespace mirnavo
