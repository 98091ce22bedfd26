// The functions that web/core.js calls. Texts cross as UTF-8 in buffers of the module's memory:
// the script asks for a buffer of the right size, writes the bytes, and reads results back
// through a pointer and a size, so no text is ever cut at a NUL.
#include <emscripten/emscripten.h>

#include <array>
#include <cstddef>
#include <string>

#include "float_environment.h"
#include "number_format.h"
#include "recalculate_texts.h"

namespace {

// Slots 0 to 9 hold the fields Edit1 … Edit10; the others the texts around them.
enum Slot : int {
  kDecimalSeparator = 10,
  kGroupSeparator = 11,
  kErrorText = 12,
  kSlotCount = 13,
};

std::array<std::string, kSlotCount>& Slots() {
  static std::array<std::string, kSlotCount> slots;
  return slots;
}

bool ValidSlot(int slot) { return slot >= 0 && slot < kSlotCount; }

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void mirnavo_start() {
  mirnavo::EstablishFloatEnvironment();
  mirnavo::ReadNumberFormat();
}

// A buffer of `size` bytes for the slot's new text; null for a slot that does not exist.
EMSCRIPTEN_KEEPALIVE char* mirnavo_text_buffer(int slot, std::size_t size) {
  if (!ValidSlot(slot)) return nullptr;
  std::string& text = Slots()[static_cast<std::size_t>(slot)];
  text.assign(size, '\0');
  return text.data();
}

EMSCRIPTEN_KEEPALIVE const char* mirnavo_text(int slot) {
  return ValidSlot(slot) ? Slots()[static_cast<std::size_t>(slot)].data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE std::size_t mirnavo_text_size(int slot) {
  return ValidSlot(slot) ? Slots()[static_cast<std::size_t>(slot)].size() : 0;
}

// Recalculates over the texts in slots 0 to 9 and leaves the fields there. 1 when the error box
// opens, with its text in kErrorText; 0 when it does not (the silent failure included).
EMSCRIPTEN_KEEPALIVE int mirnavo_recalculate() {
  auto& slots = Slots();
  mirnavo::web::FieldTextArray texts;
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = std::move(slots[i]);
  auto outcome = mirnavo::web::RecalculateTexts(std::move(texts));
  for (std::size_t i = 0; i < outcome.texts.size(); ++i) slots[i] = std::move(outcome.texts[i]);
  if (!outcome.error) {
    slots[kErrorText].clear();
    return 0;
  }
  slots[kErrorText] = std::move(*outcome.error);
  return 1;
}

// Takes the separators from kDecimalSeparator and kGroupSeparator.
EMSCRIPTEN_KEEPALIVE void mirnavo_set_number_locale() {
  auto& slots = Slots();
  mirnavo::web::SetNumberLocale(slots[kDecimalSeparator], slots[kGroupSeparator]);
}

// Leaves the decimal separator that results use in kDecimalSeparator.
EMSCRIPTEN_KEEPALIVE void mirnavo_read_decimal_separator() {
  Slots()[kDecimalSeparator] = mirnavo::web::DecimalSeparator();
}

}  // extern "C"
