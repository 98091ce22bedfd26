#pragma once

#include <exception>
#include <string>

namespace mirnavo {

enum class FailureKind {
  kSilent,   // an EAbort: the handler that raised it has simply stopped
  kMessage,  // any other Exception: its message is shown
  kUnknown,  // anything else: an empty box is shown
};

struct ClassifiedFailure {
  FailureKind kind;
  std::string message;  // UTF-8; empty unless kind is kMessage
};

// What a guard does with a caught failure. failure must not be null.
ClassifiedFailure ClassifyFailure(std::exception_ptr failure);

}  // namespace mirnavo
