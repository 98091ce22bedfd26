#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "recalculate.h"

namespace mirnavo::web {

using FieldTextArray = std::array<std::string, 10>;  // Edit1 … Edit10

using Recalculation = std::function<void(FieldTexts&)>;

// The page's ten fields as the core holds them between calls, so that a change crosses from the
// page as the one text that changed and back as the texts that the recalculation changed: on
// every keystroke, only a few short texts cross between JavaScript and WebAssembly.
class PageFields : public FieldTexts {
 public:
  PageFields();  // every field "0", as the form starts

  std::string ReadText(Field field) const override;
  void WriteText(Field field, const std::string& text) override;

  // Where the page puts the text that field `index` (0 for Edit1) now shows, before the
  // recalculation.
  std::string& PageText(std::size_t index) { return texts_[index]; }

  // One change of an input field in the page, as in the desktop programs: the recalculation runs
  // over the ten texts, and every failure is turned into what the error box shows, or nothing
  // when the box stays closed. After a failure, the fields written before it keep their new
  // texts. The texts the page set need no bookkeeping: each write is compared with the text the
  // field holds, which is the page's.
  std::optional<std::string> Recalculate();
  // The same with another recalculation in place of the core's (for tests).
  std::optional<std::string> Recalculate(const Recalculation& recalculation);

  // The browser's separators (the page reads them from Intl.NumberFormat): the number format is
  // read again and the results take the new decimal separator, as the desktop programs do when
  // the system's settings change.
  void SetNumberLocale(std::string decimal_separator, std::string group_separator);

  // Bit i for each field that the last Recalculate or SetNumberLocale wrote with a text other
  // than the one it held: the page reads those again. A recalculation writes each result at
  // most once, so these are exactly the fields whose text changed; a field written away and
  // back in one call would be read again for nothing, never missed.
  std::uint32_t Changed() const { return changed_; }
  const FieldTextArray& Texts() const { return texts_; }

 private:
  template <typename Run>
  std::optional<std::string> RecalculateWith(const Run& recalculation);

  FieldTextArray texts_;
  std::uint32_t changed_ = 0;  // a bit for each field a write changed since the call began
};

// The decimal separator that results are written with.
std::string DecimalSeparator();

}  // namespace mirnavo::web
