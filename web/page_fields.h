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
  // recalculation that `changed_by_page` names it in.
  std::string& PageText(std::size_t index) { return texts_[index]; }

  // One change of an input field in the page, as in the desktop programs: the recalculation runs
  // over the ten texts, and every failure is turned into what the error box shows, or nothing
  // when the box stays closed. After a failure, the fields written before it keep their new
  // texts. changed_by_page: bit i for each field whose PageText the page has set.
  std::optional<std::string> Recalculate(std::uint32_t changed_by_page,
                                         const Recalculation& recalculation = mirnavo::Recalculate);

  // The browser's separators (the page reads them from Intl.NumberFormat): the number format is
  // read again and the results take the new decimal separator, as the desktop programs do when
  // the system's settings change.
  void SetNumberLocale(std::string decimal_separator, std::string group_separator);

  // Bit i for each field whose text the last Recalculate or SetNumberLocale changed.
  std::uint32_t Changed() const { return changed_; }
  const FieldTextArray& Texts() const { return texts_; }

 private:
  // Compares the texts written with those the page shows, and makes them the page's.
  void Publish();

  FieldTextArray texts_;
  FieldTextArray shown_;       // the texts as the page shows them
  std::uint32_t written_ = 0;  // a bit for each field a write changed since the last Publish
  std::uint32_t changed_ = 0;
};

// The decimal separator that results are written with.
std::string DecimalSeparator();

}  // namespace mirnavo::web
