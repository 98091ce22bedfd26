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

PageFields::PageFields() {
  texts_.fill("0");
  shown_ = texts_;
}

std::string PageFields::ReadText(Field field) const { return texts_[Index(field)]; }

void PageFields::WriteText(Field field, const std::string& text) {
  // A text written again as it stands changes nothing the page shows: unless the field was
  // written earlier in this call (and is marked already), it is the page's text.
  std::string& current = texts_[Index(field)];
  if (current == text) return;
  current = text;
  written_ |= 1u << Index(field);
}

std::optional<std::string> PageFields::Recalculate(std::uint32_t changed_by_page,
                                                   const Recalculation& recalculation) {
  // What the page has just set is what it shows: not a change to send back.
  for (std::size_t i = 0; i < texts_.size(); ++i)
    if (changed_by_page & (1u << i)) shown_[i] = texts_[i];
  std::optional<std::string> error;
  // Classified as the desktop programs' failure handlers do: the silent abort shows nothing, a
  // failure of ours its message, anything else an empty box.
  try {
    recalculation(*this);
  } catch (...) {
    const ClassifiedFailure failure = ClassifyFailure(std::current_exception());
    if (failure.kind != FailureKind::kSilent) error = FailureText(failure.message);
  }
  Publish();
  return error;
}

void PageFields::SetNumberLocale(std::string decimal_separator, std::string group_separator) {
  SetUserNumberLocale({std::move(decimal_separator), std::move(group_separator)});
  RereadNumberFormat(this);
  Publish();
}

void PageFields::Publish() {
  changed_ = 0;
  for (std::size_t i = 0; i < texts_.size(); ++i) {
    if (!(written_ & (1u << i)) || texts_[i] == shown_[i]) continue;
    // Assigned, not swapped: both keep the room they have, and a keystroke allocates nothing.
    shown_[i] = texts_[i];
    changed_ |= 1u << i;
  }
  written_ = 0;
}

std::string DecimalSeparator() { return std::string(1, CurrentNumberFormat().decimal_separator); }

}  // namespace mirnavo::web
