#include "page_fields.h"

#include <exception>
#include <utility>

#include "failure_kind.h"
#include "failure_text.h"
#include "number_format.h"
#include "user_locale_web.h"

namespace mirnavo::web {
namespace {

std::size_t Index(Field field) { return static_cast<std::size_t>(field); }

}  // namespace

PageFields::PageFields() { texts_.fill("0"); }

std::string PageFields::ReadText(Field field) const { return texts_[Index(field)]; }

void PageFields::WriteText(Field field, const std::string& text) {
  // A text written again as it stands changes nothing the page shows.
  std::string& current = texts_[Index(field)];
  if (current == text) return;
  current = text;
  changed_ |= 1u << Index(field);
}

std::optional<std::string> PageFields::Recalculate() {
  // Called directly: a std::function made for each keystroke costs a few calls more.
  return RecalculateWith(mirnavo::Recalculate);
}

std::optional<std::string> PageFields::Recalculate(const Recalculation& recalculation) {
  return RecalculateWith(recalculation);
}

template <typename Run>
std::optional<std::string> PageFields::RecalculateWith(const Run& recalculation) {
  changed_ = 0;
  std::optional<std::string> error;
  // Classified as the desktop programs' failure handlers do: the silent abort shows nothing, a
  // failure of ours its message, anything else an empty box.
  try {
    recalculation(*this);
  } catch (...) {
    const ClassifiedFailure failure = ClassifyFailure(std::current_exception());
    if (failure.kind != FailureKind::kSilent) error = FailureText(failure.message);
  }
  return error;
}

void PageFields::SetNumberLocale(std::string decimal_separator, std::string group_separator) {
  changed_ = 0;
  SetUserNumberLocale({std::move(decimal_separator), std::move(group_separator)});
  RereadNumberFormat(this);
}

std::string DecimalSeparator() { return std::string(1, CurrentNumberFormat().decimal_separator); }

}  // namespace mirnavo::web
