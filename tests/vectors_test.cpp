// Checks the core against the vectors of an independent exact model in tests/vectors/.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bit_cast.h"
#include "exceptions.h"
#include "format_number_text.h"
#include "parse_decimal_text.h"
#include "recalculate.h"
#include "test_support.h"

namespace mirnavo {
namespace {

using nlohmann::json;
using testing::FieldTable;
using testing::ScopedNumberFormat;

// Reads one JSON document per line and skips empty lines. A file that cannot be opened yields no
// cases, which is why the tests assert a minimum count before looping; without that they would
// pass having checked nothing.
std::vector<json> ReadVectors(const std::string& name) {
  std::ifstream in(std::string(MIRNAVO_VECTORS_DIR) + "/" + name);
  std::vector<json> cases;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) cases.push_back(json::parse(line));
  return cases;
}

// Turns two hex digits into one byte, so "312E35" becomes "1.5". Hex lets a vector hold bytes that
// a JSON string could not. An unpaired last digit is ignored.
std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

TEST(FormatVectors, MatchTheExactModelWithBothSeparators) {
  const auto cases = ReadVectors("format.jsonl");
  ASSERT_GT(cases.size(), 1000u);
  for (const auto& c : cases) {
    // The double travels as its 64-bit pattern in hex, so no decimal conversion can alter it:
    // 3ff0000000000000 is 1.0.
    const double value = BitCast<double>(std::stoull(c["bits"].get<std::string>(), nullptr, 16));
    {
      ScopedNumberFormat dot('.');
      EXPECT_EQ(FormatNumberText(value), c["dot"].get<std::string>())
          << c["cat"] << " bits " << c["bits"];
    }
    {
      ScopedNumberFormat comma(',');
      EXPECT_EQ(FormatNumberText(value), c["comma"].get<std::string>())
          << c["cat"] << " bits " << c["bits"];
    }
  }
}

TEST(ParseVectors, MatchTheExactModel) {
  const auto cases = ReadVectors("parse.jsonl");
  ASSERT_GT(cases.size(), 1000u);
  for (const auto& c : cases) {
    // Must be in place before the text is parsed, and lasts for this one case.
    ScopedNumberFormat format(c["sep"].get<std::string>()[0]);
    const std::string text = FromHex(c["hex"].get<std::string>());
    const auto parsed = ParseDecimalText(text);
    const auto& expected = c["result"];
    // A string as the result marks a text the parser must reject; otherwise it is an object with
    // the parts of the number.
    if (expected.is_string()) {
      EXPECT_FALSE(parsed.has_value()) << "text hex " << c["hex"] << " sep " << c["sep"];
      continue;
    }
    ASSERT_TRUE(parsed.has_value()) << "text hex " << c["hex"] << " sep " << c["sep"];
    // Sign, exponent and significand are compared separately, as a double could not show all 64
    // bits of the significand.
    EXPECT_EQ(parsed->SignBit(), expected["sign"].get<int>() == 1) << "hex " << c["hex"];
    EXPECT_EQ(parsed->BiasedExponent(), expected["exp"].get<int>()) << "hex " << c["hex"];
    EXPECT_EQ(parsed->Significand(), std::stoull(expected["sig"].get<std::string>(), nullptr, 16))
        << "hex " << c["hex"];
  }
}

// The class name of a failure, most derived first.
std::string ClassOf(const Exception& e) {
  // The first match wins, so a class must be tested before its bases. A class not listed is
  // reported as its nearest listed base, or as "Exception".
  if (dynamic_cast<const EVariantTypeCastError*>(&e)) return "EVariantTypeCastError";
  if (dynamic_cast<const EVariantOverflowError*>(&e)) return "EVariantOverflowError";
  if (dynamic_cast<const EZeroDivide*>(&e)) return "EZeroDivide";
  if (dynamic_cast<const EInvalidOp*>(&e)) return "EInvalidOp";
  if (dynamic_cast<const EOverflow*>(&e)) return "EOverflow";
  return "Exception";
}

TEST(SessionVectors, MatchTheExactModelStepByStep) {
  const auto sessions = ReadVectors("session.jsonl");
  ASSERT_GT(sessions.size(), 100u);
  int number = 0;
  for (const auto& session : sessions) {
    ++number;
    ScopedNumberFormat format(session["sep"].get<std::string>()[0]);
    // Lives for the whole session: a step changes one field and recalculates on top of the texts
    // earlier steps left behind.
    FieldTable fields;
    int step_number = 0;
    for (const auto& step : session["steps"]) {
      ++step_number;
      const std::string field = step["field"].get<std::string>();
      // The digits after "Edit" count from 1 and Field from 0, so "Edit1" gives 0 and "Edit10"
      // gives 9.
      fields[static_cast<Field>(std::stoi(field.substr(4)) - 1)] = step["text"].get<std::string>();
      std::string failure_class, failure_message;
      try {
        Recalculate(fields);
      } catch (const Exception& e) {
        failure_class = ClassOf(e);
        failure_message = e.Message();
      }
      const std::string where =
          "session " + std::to_string(number) + " step " + std::to_string(step_number);
      const auto& error = step["error"];
      // A null error means the step must succeed, leaving the class name empty.
      if (error.is_null()) {
        EXPECT_EQ(failure_class, "") << where << ": " << failure_message;
      } else {
        EXPECT_EQ(failure_class, error["class"].get<std::string>()) << where;
        EXPECT_EQ(failure_message, error["message"].get<std::string>()) << where;
      }
      const auto expected = step["fields"].get<std::vector<std::string>>();
      // Checked after failed steps too, so it covers what was written before the failure. It is
      // fatal because later steps build on these texts, and one difference would spread through
      // them.
      ASSERT_EQ(std::vector<std::string>(fields.Texts().begin(), fields.Texts().end()), expected)
          << where;
    }
  }
}

}  // namespace
}  // namespace mirnavo
