#include "variant.h"

#include "checked_arithmetic.h"
#include "exceptions.h"
#include "extended.h"
#include "format_number_text.h"
#include "parse_number_text.h"
#include "variant_errors.h"

namespace mirnavo {
namespace {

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

template <class Operation>
Variant Arithmetic(const Variant& left, const Variant& right, Operation operation) {
  const Extended a(OperandValue(left));
  const Extended b(OperandValue(right));
  return Variant(CheckedToDouble(operation(a, b)));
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

Variant operator*(const Variant& left, const Variant& right) {
  return Arithmetic(left, right, [](Extended a, Extended b) { return a * b; });
}

Variant operator-(const Variant& left, const Variant& right) {
  return Arithmetic(left, right, [](Extended a, Extended b) { return a - b; });
}

Variant operator+(const Variant& left, const Variant& right) {
  if (left.Kind() == VariantKind::String && right.Kind() == VariantKind::String)
    return Variant(std::get<std::string>(left.Get()) + std::get<std::string>(right.Get()));
  return Arithmetic(left, right, [](Extended a, Extended b) { return a + b; });
}

float ToSingle(const Variant& value) {
  // 2^128 - 2^103: the doubles from here on would round past the largest single.
  constexpr double kBound = 340282356779733661637539395458142568448.0;
  double d;
  try {
    d = OperandValue(value);
  } catch (const EOverflow&) {
    RaiseVariantConversionError(DISP_E_OVERFLOW_CODE, value.Kind(), VariantKind::Single);
  }
  if (d >= kBound || d <= -kBound)
    RaiseVariantConversionError(DISP_E_OVERFLOW_CODE, value.Kind(), VariantKind::Single);
  return static_cast<float>(d);
}

std::string ToText(const Variant& value) {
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
