#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "number_format.h"

namespace mirnavo {

enum class VariantKind { Empty, Integer, Single, Double, String };

// The word that stands for a kind in failure messages ("Empty", "Integer", ...).
const char* VariantKindWord(VariantKind kind);

// A value that carries its kind. A field text is held unchanged and read as a number anew by
// each operator that needs its value, so building a Variant never fails.
class Variant {
 public:
  using Value = std::variant<std::monostate, std::int32_t, float, double, std::string>;

  Variant() = default;
  explicit Variant(std::string text) : value_(std::move(text)) {}
  explicit Variant(std::int32_t integer) : value_(integer) {}
  explicit Variant(double number) : value_(number) {}

  VariantKind Kind() const { return static_cast<VariantKind>(value_.index()); }
  const Value& Get() const { return value_; }

 private:
  Value value_;
};

// Arithmetic: both operands become doubles (the left one completely first; a text through
// ParseNumberText), the exact result is rounded to the extended format and then to a double.
// Failures: EVariantTypeCastError and the other conversion failures for a text that is not a
// number, EOverflow for an operand or result beyond the doubles.
Variant operator*(const Variant& left, const Variant& right);
Variant operator-(const Variant& left, const Variant& right);
// Numeric like the others, except that two texts are joined.
Variant operator+(const Variant& left, const Variant& right);

// The double that a text operand of the arithmetic above reads as, with the failures that the
// operators raise for it. For a caller that holds the text already: the same as
// OperandValue of Variant(std::string(text)), without the copy.
double TextOperandValue(std::string_view text, const NumberFormat& format = CurrentNumberFormat());

// The same arithmetic on two numbers, for a caller that holds them as doubles: the operators
// above give exactly these for number operands, without a Variant built or visited.
double NumberProduct(double left, double right);
double NumberSum(double left, double right);
double NumberDifference(double left, double right);

// Rounds the value to single precision; EVariantOverflowError from 2^128 - 2^103 up.
float ToSingle(const Variant& value);
// The same for a number: ToSingle(Variant(value)).
float ToSingle(double value);

// The field text of the value: a number in FormatNumberText's general format, a text as is.
std::string ToText(const Variant& value);

}  // namespace mirnavo
