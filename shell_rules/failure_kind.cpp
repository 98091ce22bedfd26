/*
 * Sorts a failure by rethrowing it; the EAbort handler must precede the one for Exception, which
 * would otherwise catch it too.
 */
#include "failure_kind.h"

#include "exceptions.h"

namespace mirnavo {

ClassifiedFailure ClassifyFailure(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const EAbort&) {
    return {FailureKind::kSilent, {}};
  } catch (const Exception& exception) {
    return {FailureKind::kMessage, exception.Message()};
  } catch (...) {
    return {FailureKind::kUnknown, {}};
  }
}

}  // namespace mirnavo
