#pragma once

#include <array>
#include <cfenv>
#include <string>

#include "number_format.h"
#include "recalculate.h"

namespace mirnavo::testing {

// Whether the target has floating-point status flags: WebAssembly has none, and there
// FE_ALL_EXCEPT is 0, so that every test of the flags would find them clear.
inline constexpr bool kHasStatusFlags = FE_ALL_EXCEPT != 0;
inline constexpr const char* kNoStatusFlags =
    "this target has no floating-point status flags (WebAssembly: FE_ALL_EXCEPT is 0)";

// The ten fields as a plain table, starting as the window does: every field "0".
class FieldTable : public FieldTexts {
 public:
  FieldTable() { texts_.fill("0"); }
  std::string ReadText(Field field) const override { return texts_[Index(field)]; }
  void WriteText(Field field, const std::string& text) override { texts_[Index(field)] = text; }
  std::string& operator[](Field field) { return texts_[Index(field)]; }
  const std::array<std::string, 10>& Texts() const { return texts_; }

 private:
  static std::size_t Index(Field field) { return static_cast<std::size_t>(field); }
  std::array<std::string, 10> texts_;
};

// Sets the separators that the conversions read for one test and restores them afterwards.
class ScopedNumberFormat {
 public:
  explicit ScopedNumberFormat(char decimal, std::string group = "")
      : saved_(CurrentNumberFormat()) {
    NumberFormat& format = CurrentNumberFormat();
    format.decimal_separator = decimal;
    format.user_locale.decimal_separator = std::string(1, decimal);
    format.user_locale.group_separator = std::move(group);
  }
  ~ScopedNumberFormat() { CurrentNumberFormat() = saved_; }

 private:
  NumberFormat saved_;
};

}  // namespace mirnavo::testing
