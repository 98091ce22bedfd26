// The functions that web/core.js calls. The core keeps the page's ten fields between calls
// (PageFields): the page writes only the texts it changed, as UTF-8 straight into the fields'
// own strings, and reads back only those the call changed, through a table of addresses and
// sizes. No text is ever cut at a NUL.
#include <emscripten/emscripten.h>
#include <malloc.h>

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

// Slots 0 to 9 are the fields Edit1 … Edit10; the others the texts around them.
enum Slot : std::size_t {
  kDifference = 9,  // Edit10
  kErrorText = 10,
  kDecimalSeparator = 11,
  kAnnouncement = 12,
  kSlotCount = 13,
};
// In a call's result, beside the fields' bits: the error box opens.
constexpr std::uint32_t kErrorBit = 1u << kErrorText;
// Room for the one short text that a keystroke changes, which the page writes there before
// mirnavo_recalculate_staged takes it: one call per keystroke instead of two.
constexpr std::size_t kStagingSize = 64;

struct Exchange {
  mirnavo::web::PageFields fields;
  std::string error;
  std::string decimal_separator = mirnavo::web::DecimalSeparator();
  std::string separators;       // the two separators the page hands over, one after the other
  std::string difference_name;  // the difference field's accessible name, as the page has it
  // The rule for speaking the difference, from the moment the page starts announcements.
  std::optional<mirnavo::ResultAnnouncer> announcer;
  std::string announcement;
  // Each slot's text as the address of its first byte and its size in bytes; written for every
  // slot whose text a call may have moved or changed.
  std::array<std::uint32_t, 2 * kSlotCount> table{};
  std::array<char, kStagingSize> staging{};

  // Writes the table's rows of the slots in `slots` (bit i for slot i).
  void WriteTable(std::uint32_t slots = (1u << kSlotCount) - 1) {
    auto put = [&](std::size_t slot, const std::string& text) {
      table[2 * slot] = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(text.data()));
      table[2 * slot + 1] = static_cast<std::uint32_t>(text.size());
    };
    for (std::uint32_t bits = slots & ((1u << kErrorText) - 1); bits != 0; bits &= bits - 1) {
      const auto i = static_cast<std::size_t>(__builtin_ctz(bits));
      put(i, fields.Texts()[i]);
    }
    if (slots & (1u << kErrorText)) put(kErrorText, error);
    if (slots & (1u << kDecimalSeparator)) put(kDecimalSeparator, decimal_separator);
    if (slots & (1u << kAnnouncement)) put(kAnnouncement, announcement);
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
  TheExchange().WriteTable();
}

// The table of texts, at a fixed address: slot i's address at word 2i, its size at 2i + 1.
EMSCRIPTEN_KEEPALIVE std::uint32_t* mirnavo_table() { return TheExchange().table.data(); }

// Room for the `size` bytes of the text that field `index` now shows in the page.
EMSCRIPTEN_KEEPALIVE char* mirnavo_field(std::size_t index, std::size_t size) {
  if (index >= kErrorText) return nullptr;
  std::string& text = TheExchange().fields.PageText(index);
  text.resize(size);
  return text.data();
}

// Recalculates after the page set the fields in `changed_by_page` (bit i for field i). Returns
// a bit for each field that changed, and kErrorBit when the error box opens with the text in
// kErrorText; the silent failure opens none.
EMSCRIPTEN_KEEPALIVE std::uint32_t mirnavo_recalculate(std::uint32_t changed_by_page) {
  Exchange& exchange = TheExchange();
  std::optional<std::string> error = exchange.fields.Recalculate();
  std::uint32_t changed = exchange.fields.Changed();
  if (error) {
    exchange.error = std::move(*error);
    changed |= kErrorBit;
  }
  // The texts the page set may have moved too.
  exchange.WriteTable(changed | changed_by_page);
  return changed;
}

// The room for a short changed text, at a fixed address, and its size in bytes.
EMSCRIPTEN_KEEPALIVE char* mirnavo_staging() { return TheExchange().staging.data(); }
EMSCRIPTEN_KEEPALIVE std::uint32_t mirnavo_staging_size() { return kStagingSize; }

// Field `index` now shows the `size` bytes that the page has written to the staging room, and
// no other field changed: recalculates as mirnavo_recalculate does.
EMSCRIPTEN_KEEPALIVE std::uint32_t mirnavo_recalculate_staged(std::size_t index, std::size_t size) {
  Exchange& exchange = TheExchange();
  if (index >= kErrorText || size > kStagingSize) return 0;
  exchange.fields.PageText(index).assign(exchange.staging.data(), size);
  return mirnavo_recalculate(1u << index);
}

// Room for the decimal and the group separator, one after the other.
EMSCRIPTEN_KEEPALIVE char* mirnavo_separators(std::size_t size) {
  std::string& separators = TheExchange().separators;
  separators.resize(size);
  return separators.data();
}

// Takes the separators, the first `decimal_size` bytes being the decimal one, and rewrites the
// results with the decimal separator now in force (kDecimalSeparator). Returns a bit for each
// field that changed.
EMSCRIPTEN_KEEPALIVE std::uint32_t mirnavo_set_number_locale(std::size_t decimal_size) {
  Exchange& exchange = TheExchange();
  const std::string& separators = exchange.separators;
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

// Room for the `size` bytes of the difference field's accessible name.
EMSCRIPTEN_KEEPALIVE char* mirnavo_announcer_name(std::size_t size) {
  std::string& name = TheExchange().difference_name;
  name.resize(size);
  return name.data();
}

// Starts the announcements with that name and the difference the field shows now.
EMSCRIPTEN_KEEPALIVE void mirnavo_announcer_start() {
  Exchange& exchange = TheExchange();
  exchange.announcer.emplace(exchange.difference_name, exchange.fields.Texts()[kDifference]);
}

// After each change of an input field, once its recalculation has run.
EMSCRIPTEN_KEEPALIVE int mirnavo_announcer_results_changed() {
  Exchange& exchange = TheExchange();
  return exchange.announcer &&
         exchange.announcer->ResultsChanged(exchange.fields.Texts()[kDifference]);
}

EMSCRIPTEN_KEEPALIVE int mirnavo_announcer_composition_changed(int composing) {
  auto& announcer = TheExchange().announcer;
  return announcer && announcer->CompositionChanged(composing != 0);
}

EMSCRIPTEN_KEEPALIVE int mirnavo_announcer_error_box_changed(int open) {
  auto& announcer = TheExchange().announcer;
  return announcer && announcer->ErrorBoxChanged(open != 0);
}

// The pause has passed: the text to announce now in kAnnouncement, "" for silence.
EMSCRIPTEN_KEEPALIVE void mirnavo_announcer_pause_elapsed() {
  Exchange& exchange = TheExchange();
  exchange.announcement = exchange.announcer ? exchange.announcer->PauseElapsed() : std::string();
  exchange.WriteTable();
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
