#pragma once

namespace mirnavo::testing {

// Makes the next allocation through operator new throw std::bad_alloc, to show what a failure
// in the middle of an operation leaves behind. Only in a test program that links
// failing_allocation.cpp, which replaces the global operator new.
void FailNextAllocation(bool fail = true);

}  // namespace mirnavo::testing
