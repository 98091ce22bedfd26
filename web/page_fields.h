#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "recalculate.h"

namespace mirnavo::web {

using FieldTextArray = std::array<std::string, 10>;  // Edit1 … Edit10

struct RecalculationOutcome {
  // The fields as the recalculation left them: after a failure, the ones written before it
  // have their new texts, the others the texts they came with.
  FieldTextArray texts;
  // The error box's text, or nothing when the recalculation ran or failed silently.
  std::optional<std::string> error;
};

using Recalculation = std::function<void(FieldTexts&)>;

// One change of an input field in the page, as in the desktop programs: the recalculation runs
// over the form's ten texts and every failure is turned into what the error box shows.
RecalculationOutcome RecalculateTexts(FieldTextArray texts,
                                      const Recalculation& recalculation = Recalculate);

// The browser's separators (the page reads them from Intl.NumberFormat); the number format is
// then read again, as the desktop programs do when the system's settings change.
void SetNumberLocale(std::string decimal_separator, std::string group_separator);

// The decimal separator that results are written with.
std::string DecimalSeparator();

}  // namespace mirnavo::web
