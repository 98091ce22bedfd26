#include "recalculate_texts.h"

#include <exception>
#include <utility>

#include "exceptions.h"
#include "failure_text.h"
#include "number_format.h"
#include "user_locale_web.h"

namespace mirnavo::web {
namespace {

class FieldArray : public FieldTexts {
 public:
  explicit FieldArray(FieldTextArray& texts) : texts_(texts) {}
  std::string ReadText(Field field) const override { return texts_[Index(field)]; }
  void WriteText(Field field, const std::string& text) override { texts_[Index(field)] = text; }

 private:
  static std::size_t Index(Field field) { return static_cast<std::size_t>(field); }
  FieldTextArray& texts_;
};

}  // namespace

RecalculationOutcome RecalculateTexts(FieldTextArray texts, const Recalculation& recalculation) {
  RecalculationOutcome outcome{std::move(texts), std::nullopt};
  FieldArray fields(outcome.texts);
  // The same classes as the desktop programs' failure handlers: the silent abort shows nothing,
  // a failure of ours its message, anything else an empty box.
  try {
    recalculation(fields);
  } catch (const EAbort&) {
  } catch (const Exception& exception) {
    outcome.error = FailureText(exception.Message());
  } catch (...) {
    outcome.error = FailureText({});
  }
  return outcome;
}

void SetNumberLocale(std::string decimal_separator, std::string group_separator) {
  SetUserNumberLocale({std::move(decimal_separator), std::move(group_separator)});
  ReadNumberFormat();
}

std::string DecimalSeparator() { return std::string(1, CurrentNumberFormat().decimal_separator); }

}  // namespace mirnavo::web
