/*
 * Gives the tagged Variant value its arithmetic and conversions. The operators turn both operands
 * into doubles, reading texts with the number parser, then compute in extended precision and round
 * back to double, so a numeric result is a Double whatever the operand kinds. Two texts under +
 * are joined instead. A rejected text raises an error that carries the source and target kinds.
 * ToSingle checks the range before it narrows.
 */
#include "variant.h"

#include "checked_arithmetic.h"
#include "exceptions.h"
#include "extended.h"
#include "format_number_text.h"
#include "parse_number_text.h"
#include "variant_errors.h"

namespace mirnavo {
namespace {

// Merges several lambdas into one visitor, so that std::visit picks the one matching the type
// held.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Clang before 17 deduces no aggregate template arguments without a guide.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The operand as a double: exact for numbers; a text through TextOperandValue.
double OperandValue(const Variant& operand) {
  return std::visit(Overloaded{
                        [](std::monostate) { return 0.0; },
                        [](std::int32_t v) { return static_cast<double>(v); },
                        [](float v) { return static_cast<double>(v); },
                        [](double v) { return v; },
                        [](const std::string& text) { return TextOperandValue(text); },
                    },
                    operand.Get());
}

// The left operand is read completely before the right one.
template <class Operation>
Variant Arithmetic(const Variant& left, const Variant& right, Operation operation) {
  // Two separate statements fix the order, which function arguments would not: if both operands
  // are bad texts, the error raised is the left one's.
  const double a = OperandValue(left);
  const double b = OperandValue(right);
  return Variant(operation(a, b));
}

// 2^128 - 2^103: the doubles from here on would round past the largest single.
constexpr double kSingleBound = 340282356779733661637539395458142568448.0;

float Narrow(double d, VariantKind kind) {
  // The bound itself is refused too: it lies halfway between the largest single and 2^128, and a
  // tie would round up. A NaN fails both comparisons and passes through.
  if (d >= kSingleBound || d <= -kSingleBound)
    RaiseVariantConversionError(DISP_E_OVERFLOW_CODE, kind, VariantKind::Single);
  return static_cast<float>(d);
}

}  // namespace

// Through ParseNumberText, whose extended value is rounded once to double (EOverflow beyond the
// largest double).
double TextOperandValue(std::string_view text, const NumberFormat& format) {
  const NumberTextResult parsed = ParseNumberText(text, format);
  if (!parsed.Succeeded())
    RaiseVariantConversionError(parsed.code, VariantKind::String, VariantKind::Double);
  return CheckedToDouble(parsed.value);
}

const char* VariantKindWord(VariantKind kind) {
  switch (kind) {
    case VariantKind::Empty:
      return "Empty";
    case VariantKind::Integer:
      return "Integer";
    case VariantKind::Single:
      return "Single";
    case VariantKind::Double:
      return "Double";
    case VariantKind::String:
      return "String";
  }
  return "";
}

double NumberProduct(double left, double right) {
  // The product is rounded first to extended and then to double; overflow of the double range is
  // detected in that last step.
  return CheckedToDouble(Extended(left) * Extended(right));
}

double NumberSum(double left, double right) {
  return CheckedToDouble(Extended(left) + Extended(right));
}

double NumberDifference(double left, double right) {
  return CheckedToDouble(Extended(left) - Extended(right));
}

Variant operator*(const Variant& left, const Variant& right) {
  return Arithmetic(left, right, NumberProduct);
}

Variant operator-(const Variant& left, const Variant& right) {
  return Arithmetic(left, right, NumberDifference);
}

Variant operator+(const Variant& left, const Variant& right) {
  // Only two texts are joined: "1" + "2" gives "12", while "1" + 2 goes through Arithmetic and
  // gives 3.
  if (left.Kind() == VariantKind::String && right.Kind() == VariantKind::String)
    return Variant(std::get<std::string>(left.Get()) + std::get<std::string>(right.Get()));
  return Arithmetic(left, right, NumberSum);
}

float ToSingle(const Variant& value) {
  double d;
  try {
    // A text can be readable yet lie beyond the doubles, such as "1E400". Its EOverflow is raised
    // again here with Single as the target kind; other errors pass unchanged.
    d = OperandValue(value);
  } catch (const EOverflow&) {
    RaiseVariantConversionError(DISP_E_OVERFLOW_CODE, value.Kind(), VariantKind::Single);
  }
  return Narrow(d, value.Kind());
}

float ToSingle(double value) { return Narrow(value, VariantKind::Double); }

std::string ToText(const Variant& value) {
  // Empty becomes an empty text here, although it counts as 0 in arithmetic.
  return std::visit(Overloaded{
                        [](std::monostate) { return std::string(); },
                        [](std::int32_t v) { return std::to_string(v); },
                        [](float v) { return FormatNumberText(static_cast<double>(v)); },
                        [](double v) { return FormatNumberText(v); },
                        [](const std::string& text) { return text; },
                    },
                    value.Get());
}

}  // namespace mirnavo
