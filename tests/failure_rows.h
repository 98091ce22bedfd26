// The failures that every shell tells apart, with what its error box shows for each: one table
// for the shell rules, the page's fields and the Qt program's handlers.
#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "exceptions.h"
#include "failure_kind.h"

namespace mirnavo::testing {

struct FailureRow {
  const char* name;
  void (*raise)();
  FailureKind kind;
  // What a handler's error box shows; nullopt where none opens.
  std::optional<std::string> box;
  // What the entry point shows when building the window fails, where an abort is shown too.
  std::string box_at_start;
};

inline const FailureRow kFailureRows[] = {
    {"a failure of ours gets a full stop", [] { RaiseZeroDivide(); }, FailureKind::kMessage,
     "0 による浮動小数点数除算.", "0 による浮動小数点数除算."},
    {"a message that ends in a full stop keeps it",
     [] { throw EVariantTypeCastError("Already ended."); }, FailureKind::kMessage, "Already ended.",
     "Already ended."},
    {"an empty message gives an empty box", [] { throw Exception(""); }, FailureKind::kMessage, "",
     ""},
    {"an abort, silent in a handler", [] { throw EAbort("stopped"); }, FailureKind::kSilent,
     std::nullopt, "stopped."},
    {"a foreign failure gives an empty box", [] { throw std::runtime_error("not ours"); },
     FailureKind::kUnknown, "", ""},
};

// The row's failure, caught.
inline std::exception_ptr Raised(const FailureRow& row) {
  try {
    row.raise();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

}  // namespace mirnavo::testing
