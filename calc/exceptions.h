#pragma once

#include <exception>
#include <string>

namespace mirnavo {

// Root of every failure the program raises; the message is UTF-8 text for the error box.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// Silent failure: the handler that raised it stops and nothing is shown.
class EAbort : public Exception {
 public:
  using Exception::Exception;
};

class EVariantError : public Exception {
 public:
  using Exception::Exception;
};

#define MIRNAVO_DECLARE_FAILURE(Name, Base) \
  class Name : public Base {                \
   public:                                  \
    using Base::Base;                       \
  };

MIRNAVO_DECLARE_FAILURE(EVariantTypeCastError, EVariantError)
MIRNAVO_DECLARE_FAILURE(EVariantOverflowError, EVariantError)
MIRNAVO_DECLARE_FAILURE(EVariantNotImplError, EVariantError)
MIRNAVO_DECLARE_FAILURE(EVariantUnexpectedError, EVariantError)
MIRNAVO_DECLARE_FAILURE(EVariantBadVarTypeError, EVariantError)
MIRNAVO_DECLARE_FAILURE(EVariantInvalidOpError, EVariantError)
MIRNAVO_DECLARE_FAILURE(EVariantBadIndexError, EVariantError)
MIRNAVO_DECLARE_FAILURE(EVariantArrayLockedError, EVariantError)
MIRNAVO_DECLARE_FAILURE(EVariantOutOfMemoryError, EVariantError)
MIRNAVO_DECLARE_FAILURE(EVariantInvalidArgError, EVariantError)

MIRNAVO_DECLARE_FAILURE(EExternal, Exception)
MIRNAVO_DECLARE_FAILURE(EMathError, EExternal)
MIRNAVO_DECLARE_FAILURE(EZeroDivide, EMathError)
MIRNAVO_DECLARE_FAILURE(EInvalidOp, EMathError)
MIRNAVO_DECLARE_FAILURE(EOverflow, EMathError)

#undef MIRNAVO_DECLARE_FAILURE

// The floating-point failures always carry the same text; these raise them.
[[noreturn]] void RaiseZeroDivide();
[[noreturn]] void RaiseInvalidOp();
[[noreturn]] void RaiseOverflow();

}  // namespace mirnavo
