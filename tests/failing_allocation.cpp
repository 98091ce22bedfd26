#include "failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> fail_next{false};
}  // namespace

namespace mirnavo::testing {
void FailNextAllocation(bool fail) { fail_next = fail; }
}  // namespace mirnavo::testing

// A translation unit of its own, so that no caller sees these bodies inlined beside its own
// new and delete.
void* operator new(std::size_t size) {
  if (fail_next.exchange(false)) throw std::bad_alloc();
  if (void* memory = std::malloc(size != 0 ? size : 1)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
