// The functions that web/core.js calls. The core keeps the page's ten fields between calls
// (PageFields), so that a keystroke hands over one text and reads back only those it changed.
// Every text crosses the same way: the page writes UTF-8 into the module's input room, and a
// call takes it by its size in bytes; the module's texts, the input room among them, are slots
// of one table of addresses and sizes, which is all the page reads. No text is cut at a NUL.
#include <emscripten/emscripten.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "float_environment.h"
#include "number_format.h"
#include "page_fields.h"
#include "result_announcement.h"

namespace {

// Slots 0 to 9 are the fields Edit1 … Edit10; the others the texts around them. A call's result
// has bit i set for each slot i whose text it changed.
constexpr std::size_t kFieldCount = 10;
enum Slot : std::size_t {
  kDifference = 9,  // Edit10
  kErrorText = 10,  // its bit: the error box opens
  kDecimalSeparator = 11,
  kAnnouncement = 12,
  kInput = 13,
  kSlotCount = 14,
};
// The input room's size before any text needs more: a field's text as typed fits, so a
// keystroke's text goes in without a call to make room.
constexpr std::size_t kInputRoom = 64;

struct Exchange {
  mirnavo::web::PageFields fields;
  std::string error;
  std::string decimal_separator = mirnavo::web::DecimalSeparator();
  // The text the page hands over to the next call that takes one; it only grows, so the page
  // may write any text up to its size at its address.
  std::string input = std::string(kInputRoom, '\0');
  // The rule for speaking the difference, from the moment the page starts announcements.
  std::optional<mirnavo::ResultAnnouncer> announcer;
  std::string announcement;
  // Each slot's text as the address of its first byte and its size in bytes; written for every
  // slot whose text a call may have moved or changed.
  std::array<std::uint32_t, 2 * kSlotCount> table{};

  // Writes the table's rows of the slots in `slots` (bit i for slot i).
  void WriteTable(std::uint32_t slots = (1u << kSlotCount) - 1) {
    for (std::uint32_t bits = slots; bits != 0; bits &= bits - 1) {
      const auto slot = static_cast<std::size_t>(__builtin_ctz(bits));
      const std::string& text = Text(slot);
      table[2 * slot] = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(text.data()));
      table[2 * slot + 1] = static_cast<std::uint32_t>(text.size());
    }
  }

  const std::string& Text(std::size_t slot) const {
    switch (slot) {
      case kErrorText:
        return error;
      case kDecimalSeparator:
        return decimal_separator;
      case kAnnouncement:
        return announcement;
      case kInput:
        return input;
      default:
        return fields.Texts()[slot];
    }
  }

  // The first `size` bytes of the input room, or all of it where the page claims more.
  std::string Input(std::size_t size) const { return input.substr(0, size); }
};

Exchange& PageExchange() {
  static Exchange exchange;
  return exchange;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void mirnavo_start() {
  mirnavo::EstablishFloatEnvironment();
  mirnavo::ReadNumberFormat();
  PageExchange().WriteTable();
}

// The table of texts, at a fixed address: slot i's address at word 2i, its size at 2i + 1.
EMSCRIPTEN_KEEPALIVE std::uint32_t* mirnavo_table() { return PageExchange().table.data(); }

// The slots, so that the page's script writes none of them down.
EMSCRIPTEN_KEEPALIVE std::uint32_t mirnavo_field_count() { return kFieldCount; }
EMSCRIPTEN_KEEPALIVE std::uint32_t mirnavo_error_slot() { return kErrorText; }
EMSCRIPTEN_KEEPALIVE std::uint32_t mirnavo_decimal_separator_slot() { return kDecimalSeparator; }
EMSCRIPTEN_KEEPALIVE std::uint32_t mirnavo_announcement_slot() { return kAnnouncement; }
EMSCRIPTEN_KEEPALIVE std::uint32_t mirnavo_input_slot() { return kInput; }

// Makes the input room at least `size` bytes; its table row then gives its new place.
EMSCRIPTEN_KEEPALIVE void mirnavo_input(std::size_t size) {
  Exchange& exchange = PageExchange();
  if (size > exchange.input.size()) exchange.input.resize(size);
  exchange.WriteTable(1u << kInput);
}

// Field `index` now shows the first `size` bytes of the input room.
EMSCRIPTEN_KEEPALIVE void mirnavo_set_field(std::size_t index, std::size_t size) {
  Exchange& exchange = PageExchange();
  if (index >= kFieldCount) return;
  exchange.fields.PageText(index).assign(exchange.input.data(),
                                         std::min(size, exchange.input.size()));
  exchange.WriteTable(1u << index);
}

// Recalculates the fields as the page set them. Returns a bit for each field that changed, and
// the error text's bit when the error box opens with that text; the silent failure opens none.
EMSCRIPTEN_KEEPALIVE std::uint32_t mirnavo_recalculate() {
  Exchange& exchange = PageExchange();
  std::optional<std::string> error = exchange.fields.Recalculate();
  std::uint32_t changed = exchange.fields.Changed();
  if (error) {
    exchange.error = std::move(*error);
    changed |= 1u << kErrorText;
  }
  exchange.WriteTable(changed);
  return changed;
}

// Takes the decimal and the group separator from the input room, the first `decimal_size` of
// its `size` bytes being the decimal one, and rewrites the results with the decimal separator
// now in force (slot kDecimalSeparator). Returns a bit for each field that changed.
EMSCRIPTEN_KEEPALIVE std::uint32_t mirnavo_set_number_locale(std::size_t decimal_size,
                                                             std::size_t size) {
  Exchange& exchange = PageExchange();
  const std::string separators = exchange.Input(size);
  if (decimal_size > separators.size()) decimal_size = separators.size();
  exchange.fields.SetNumberLocale(separators.substr(0, decimal_size),
                                  separators.substr(decimal_size));
  exchange.decimal_separator = mirnavo::web::DecimalSeparator();
  exchange.WriteTable();
  return exchange.fields.Changed();
}

// The page's announcements of the difference for screen readers. The decisions are
// ResultAnnouncer's; the page owns the pause timer, which each call whose result is 1 (re)starts.
EMSCRIPTEN_KEEPALIVE int mirnavo_announcement_pause_milliseconds() {
  return mirnavo::kAnnouncementPauseMilliseconds;
}

// Starts the announcements with the difference field's accessible name, the first `size` bytes
// of the input room, and the difference the field shows now.
EMSCRIPTEN_KEEPALIVE void mirnavo_announcer_start(std::size_t size) {
  Exchange& exchange = PageExchange();
  exchange.announcer.emplace(exchange.Input(size), exchange.fields.Texts()[kDifference]);
}

// After each change of an input field, once its recalculation has run.
EMSCRIPTEN_KEEPALIVE int mirnavo_announcer_results_changed() {
  Exchange& exchange = PageExchange();
  return exchange.announcer &&
         exchange.announcer->ResultsChanged(exchange.fields.Texts()[kDifference]);
}

EMSCRIPTEN_KEEPALIVE int mirnavo_announcer_composition_changed(int composing) {
  auto& announcer = PageExchange().announcer;
  return announcer && announcer->CompositionChanged(composing != 0);
}

EMSCRIPTEN_KEEPALIVE int mirnavo_announcer_error_box_changed(int open) {
  auto& announcer = PageExchange().announcer;
  return announcer && announcer->ErrorBoxChanged(open != 0);
}

// The pause has passed: the text to announce now in kAnnouncement, "" for silence.
EMSCRIPTEN_KEEPALIVE void mirnavo_announcer_pause_elapsed() {
  Exchange& exchange = PageExchange();
  exchange.announcement = exchange.announcer ? exchange.announcer->PauseElapsed() : std::string();
  exchange.WriteTable(1u << kAnnouncement);
}

// What the allocator has taken from the module's memory, and how much of it is in use, in
// bytes: what web/core.js reports in memoryUse(), so that a long session can be checked for
// growth.
EMSCRIPTEN_KEEPALIVE std::uint32_t mirnavo_heap_size() {
  return static_cast<std::uint32_t>(mallinfo().arena);
}
EMSCRIPTEN_KEEPALIVE std::uint32_t mirnavo_heap_in_use() {
  return static_cast<std::uint32_t>(mallinfo().uordblks);
}

}  // extern "C"
