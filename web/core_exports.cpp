// The functions that web/core.js calls. Texts cross as UTF-8, one after another in one buffer of
// the module's memory, with their sizes in a table beside it: a few calls per recalculation
// whatever the texts, and no text is ever cut at a NUL.
#include <emscripten/emscripten.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "float_environment.h"
#include "number_format.h"
#include "recalculate_texts.h"

namespace {

// Slots 0 to 9 are the fields Edit1 … Edit10; the others the texts around them.
enum Slot : std::size_t {
  kDecimalSeparator = 10,
  kGroupSeparator = 11,
  kErrorText = 12,
  kSlotCount = 13,
};

struct Exchange {
  // Each slot's size in bytes; the slots lie in `bytes` in order, without gaps.
  std::array<std::uint32_t, kSlotCount> sizes{};
  std::string bytes;

  std::array<std::string_view, kSlotCount> Unpack() const {
    std::array<std::string_view, kSlotCount> texts;
    std::size_t offset = 0;
    for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
      // Sizes that overrun the buffer (only a broken caller writes them) give empty texts.
      const std::size_t size = sizes[slot];
      if (size > bytes.size() - offset) break;
      texts[slot] = std::string_view(bytes).substr(offset, size);
      offset += size;
    }
    return texts;
  }

  void Pack(const std::array<std::string_view, kSlotCount>& texts) {
    std::size_t total = 0;
    for (const std::string_view text : texts) total += text.size();
    std::string packed;
    packed.reserve(total);
    for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
      sizes[slot] = static_cast<std::uint32_t>(texts[slot].size());
      packed += texts[slot];
    }
    bytes = std::move(packed);
  }
};

Exchange& TheExchange() {
  static Exchange exchange;
  return exchange;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void mirnavo_start() {
  mirnavo::EstablishFloatEnvironment();
  mirnavo::ReadNumberFormat();
}

// The size table, at a fixed address.
EMSCRIPTEN_KEEPALIVE std::uint32_t* mirnavo_sizes() { return TheExchange().sizes.data(); }

// Room for `size` bytes of texts, to be written in slot order.
EMSCRIPTEN_KEEPALIVE char* mirnavo_buffer(std::size_t size) {
  std::string& bytes = TheExchange().bytes;
  bytes.assign(size, '\0');
  return bytes.data();
}

// The texts as the last call left them.
EMSCRIPTEN_KEEPALIVE const char* mirnavo_bytes() { return TheExchange().bytes.data(); }

// Recalculates over the fields in slots 0 to 9 and leaves them there. 1 when the error box
// opens, with its text in kErrorText; 0 when it does not (the silent failure included).
EMSCRIPTEN_KEEPALIVE int mirnavo_recalculate() {
  Exchange& exchange = TheExchange();
  const auto in = exchange.Unpack();
  mirnavo::web::FieldTextArray fields;
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = in[i];
  const auto outcome = mirnavo::web::RecalculateTexts(std::move(fields));
  std::array<std::string_view, kSlotCount> out{};
  for (std::size_t i = 0; i < outcome.texts.size(); ++i) out[i] = outcome.texts[i];
  if (outcome.error) out[kErrorText] = *outcome.error;
  exchange.Pack(out);
  return outcome.error ? 1 : 0;
}

// Takes the separators in kDecimalSeparator and kGroupSeparator.
EMSCRIPTEN_KEEPALIVE void mirnavo_set_number_locale() {
  const auto in = TheExchange().Unpack();
  mirnavo::web::SetNumberLocale(std::string(in[kDecimalSeparator]),
                                std::string(in[kGroupSeparator]));
}

// Leaves the decimal separator that results use in kDecimalSeparator.
EMSCRIPTEN_KEEPALIVE void mirnavo_read_decimal_separator() {
  const std::string separator = mirnavo::web::DecimalSeparator();
  std::array<std::string_view, kSlotCount> out{};
  out[kDecimalSeparator] = separator;
  TheExchange().Pack(out);
}

}  // extern "C"
