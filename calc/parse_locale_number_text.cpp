#include "parse_locale_number_text.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "read_double.h"

namespace mirnavo {
namespace {

// Width of the UTF-8 sequence at text[i] that an input method types for an ASCII character,
// and that character: the full-width digits U+FF10..U+FF19, "＋" U+FF0B, "，" U+FF0C,
// "－" U+FF0D, "．" U+FF0E (three bytes EF BC xx), the ideographic space U+3000 (E3 80 80)
// and the minus sign U+2212 (E2 88 92), which Mozc commits for a typed "-". Other dashes,
// such as the long-vowel mark "ー" and the hyphens U+2010 and U+2011, are no sign. 0 for
// anything else.
std::size_t InputMethodFormAt(std::string_view text, std::size_t i, char& ascii) {
  if (text.size() - i < 3) return 0;
  const auto b0 = static_cast<unsigned char>(text[i]);
  const auto b1 = static_cast<unsigned char>(text[i + 1]);
  const auto b2 = static_cast<unsigned char>(text[i + 2]);
  if (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) {
    ascii = ' ';
    return 3;
  }
  if (b0 == 0xE2 && b1 == 0x88 && b2 == 0x92) {
    ascii = '-';
    return 3;
  }
  if (b0 != 0xEF || b1 != 0xBC) return 0;
  if (b2 >= 0x90 && b2 <= 0x99) {
    ascii = static_cast<char>('0' + (b2 - 0x90));
    return 3;
  }
  switch (b2) {
    case 0x8B:
      ascii = '+';
      return 3;
    case 0x8C:
      ascii = ',';
      return 3;
    case 0x8D:
      ascii = '-';
      return 3;
    case 0x8E:
      ascii = '.';
      return 3;
    default:
      return 0;
  }
}

// Reads the text with the input methods' forms folded to ASCII.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ == text_.size(); }
  // The next character folded to ASCII (or its first byte), without consuming it.
  char Peek(std::size_t* width = nullptr) const {
    if (AtEnd()) return '\0';
    // ASCII, the usual case, starts no input-method form.
    if (static_cast<unsigned char>(text_[pos_]) < 0x80) {
      if (width) *width = 1;
      return text_[pos_];
    }
    char ascii;
    std::size_t w = InputMethodFormAt(text_, pos_, ascii);
    if (w == 0) {
      ascii = text_[pos_];
      w = 1;
    }
    if (width) *width = w;
    return ascii;
  }
  char Take() {
    std::size_t width;
    const char c = Peek(&width);
    pos_ += width;
    return c;
  }
  bool TakeDigit(char& digit) {
    const char c = Peek();
    if (AtEnd() || c < '0' || c > '9') return false;
    digit = Take();
    return true;
  }
  // Consumes the separator if the text continues with it, as it is written or folded from
  // full-width forms (so that "，" serves where the locale groups with ",").
  bool TakeSeparator(std::string_view separator) {
    if (separator.empty()) return false;
    if (text_.substr(pos_, separator.size()) == separator) {
      pos_ += separator.size();
      return true;
    }
    if (separator.size() == 1 && !AtEnd() && Peek() == separator[0] &&
        text_[pos_] != separator[0]) {
      Take();
      return true;
    }
    return false;
  }
  bool TakeBlank() {
    const char c = Peek();
    if (AtEnd() || (c != ' ' && c != '\t')) return false;
    Take();
    return true;
  }
  std::size_t Position() const { return pos_; }
  void Rewind(std::size_t pos) { pos_ = pos; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// A growing text that stays in a local buffer while it is short: a field text rarely needs
// the heap, and an allocation would cost more than the rest of the conversion.
class SmallText {
 public:
  void push_back(char c) {
    if (size_ < sizeof local_) {
      local_[size_++] = c;
      return;
    }
    if (heap_.empty()) heap_.assign(local_, size_);
    heap_.push_back(c);
    ++size_;
  }
  void append(const char* chars, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) push_back(chars[i]);
  }
  const char* data() const { return heap_.empty() ? local_ : heap_.data(); }
  std::size_t size() const { return size_; }

 private:
  char local_[64];
  std::size_t size_ = 0;
  std::string heap_;
};

NumberTextResult Mismatch() { return {DISP_E_TYPEMISMATCH_CODE, Extended()}; }

// An optional "-", then digits with at most one "." among them and at least one digit: the
// texts a field mostly holds. With "." as the locale's decimal separator these need neither
// folding nor grouping, and from_chars reads them exactly as the whole grammar does.
bool IsPlainDecimal(std::string_view text) {
  std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
  bool digit = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

}  // namespace

// Accepted, after folding the input-method forms above to ASCII:
//   blanks* [sign] mantissa [exponent] blanks*
//   blanks   = " " | tab (the ideographic space folds to " ")
//   sign     = "+" | "-"
//   mantissa = integer [decimal fraction] | decimal fraction, with at least one digit
//   integer  = digit+, or, where the locale has a group separator, 1 to 3 digits followed
//              by groups of exactly 3 digits each led by the group separator ("1,234,567")
//   fraction = digit*        decimal = the locale's decimal separator
//   exponent = ("E" | "e") [sign] digit+
// Anything else is DISP_E_TYPEMISMATCH_CODE: letters, a lone sign or separator, an
// exponent without digits, a misplaced group separator (so "1.5" is never misread as 15
// where "." groups digits). A magnitude that rounds beyond the largest double is
// DISP_E_OVERFLOW_CODE; one below the smallest subnormal becomes zero with its sign.
NumberTextResult ParseLocaleNumberText(std::string_view text, const UserNumberLocale& locale) {
  if (locale.decimal_separator == "." && IsPlainDecimal(text)) {
    double value = 0;
    const char* end = text.data() + text.size();
    // Out of range (overflow, or underflow to zero) goes the long way, which tells them apart.
    if (const auto read = ReadDouble(text.data(), end, value);
        read.ec == std::errc() && read.ptr == end)
      return {S_OK_CODE, Extended(value)};
  }

  Reader in(text);
  while (in.TakeBlank()) {
  }
  bool negative = false;
  if (const char c = in.Peek(); !in.AtEnd() && (c == '+' || c == '-')) negative = in.Take() == '-';

  // The significant digits without the leading zeros, and the decimal exponent of the first
  // of them: the value is 0.digits × 10^point. The digits go straight into the text that
  // from_chars reads at the end, "0.digits" or "-0.digits".
  SmallText canonical;
  canonical.append(negative ? "-0." : "0.", negative ? 3 : 2);
  const std::size_t no_digits = canonical.size();
  std::int64_t point = 0;
  std::size_t mantissa_digits = 0;
  auto add_digit = [&](char d, bool integer_part) {
    ++mantissa_digits;
    if (canonical.size() == no_digits && d == '0') {
      if (!integer_part) --point;
      return;
    }
    canonical.push_back(d);
    if (integer_part) ++point;
  };

  char d;
  std::size_t leading_group = 0;
  while (in.TakeDigit(d)) {
    add_digit(d, true);
    ++leading_group;
  }
  if (leading_group > 0 && leading_group <= 3) {
    for (;;) {
      const std::size_t before = in.Position();
      if (!in.TakeSeparator(locale.group_separator)) break;
      // A separator that no digit follows is no group separator (a blank that groups
      // digits may also end the text).
      if (char next = in.Peek(); in.AtEnd() || next < '0' || next > '9') {
        in.Rewind(before);
        break;
      }
      int group = 0;
      while (group < 3 && in.TakeDigit(d)) {
        add_digit(d, true);
        ++group;
      }
      char extra;
      if (group != 3 || in.TakeDigit(extra)) return Mismatch();
    }
  }
  if (in.TakeSeparator(locale.decimal_separator)) {
    while (in.TakeDigit(d)) add_digit(d, false);
  }
  if (mantissa_digits == 0) return Mismatch();

  std::int64_t exponent = 0;
  if (const char c = in.Peek(); !in.AtEnd() && (c == 'e' || c == 'E')) {
    in.Take();
    bool negative_exponent = false;
    if (const char s = in.Peek(); !in.AtEnd() && (s == '+' || s == '-'))
      negative_exponent = in.Take() == '-';
    std::size_t exponent_digits = 0;
    // Saturates far beyond any text length, so that the point position still decides.
    while (in.TakeDigit(d)) {
      ++exponent_digits;
      if (exponent < 1'000'000'000'000) exponent = exponent * 10 + (d - '0');
    }
    if (exponent_digits == 0) return Mismatch();
    if (negative_exponent) exponent = -exponent;
  }
  while (in.TakeBlank()) {
  }
  if (!in.AtEnd()) return Mismatch();

  const Extended zero(negative ? -0.0 : 0.0);
  if (canonical.size() == no_digits) return {S_OK_CODE, zero};
  point += exponent;
  // 0.d × 10^point: above 10^309 every value overflows, below 10^-325 every value is zero.
  if (point > 310) return {DISP_E_OVERFLOW_CODE, Extended()};
  if (point < -330) return {S_OK_CODE, zero};

  canonical.push_back('e');
  char exponent_text[24];
  const auto written = std::to_chars(exponent_text, exponent_text + sizeof exponent_text, point);
  canonical.append(exponent_text, static_cast<std::size_t>(written.ptr - exponent_text));
  double value = 0;
  const auto [end, error] =
      ReadDouble(canonical.data(), canonical.data() + canonical.size(), value);
  if (error == std::errc::result_out_of_range) {
    if (point > 0) return {DISP_E_OVERFLOW_CODE, Extended()};
    return {S_OK_CODE, zero};
  }
  if (error != std::errc() || end != canonical.data() + canonical.size()) return Mismatch();
  return {S_OK_CODE, Extended(value)};
}

}  // namespace mirnavo
