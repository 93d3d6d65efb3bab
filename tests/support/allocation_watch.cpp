/*
 * Records the largest single heap request made while a LargestAllocationWatch lives, using a
 * malloc hook of the AddressSanitizer runtime. The hooks are installed at most once per process
 * and then stay in place. The constructor resets the shared maximum before switching the watching
 * flag on, and the destructor switches it off, so requests made outside a watch are ignored.
 * Without AddressSanitizer nothing is installed and Available reports false.
 */
#include "tests/support/allocation_watch.h"

#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__, and Clang reports the sanitizer through __has_feature.
#define ORVEX_WATCH_ALLOCATIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVEX_WATCH_ALLOCATIONS 1
#endif
#endif

#ifdef ORVEX_WATCH_ALLOCATIONS
// From the sanitizer runtime (sanitizer/allocator_interface.h, which not
// every compiler installs).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*on_malloc)(const volatile void*, std::size_t),
                                                         void (*on_free)(const volatile void*));
#endif

namespace testsupport {
namespace {

std::atomic<bool> watching{false};
std::atomic<std::size_t> largest{0};

// On failure compare_exchange_weak loads the current maximum into seen. The loop ends once seen is
// at least size or the swap succeeds: with seen 64 and size 100 it stores 100, but if another
// thread stored 200 first, it stops without storing.
[[maybe_unused]] void OnMalloc(const volatile void*, std::size_t size) {
  if (!watching.load(std::memory_order_relaxed)) return;
  std::size_t seen = largest.load(std::memory_order_relaxed);
  while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
}

[[maybe_unused]] void OnFree(const volatile void*) {}

bool InstallHooks() {
#ifdef ORVEX_WATCH_ALLOCATIONS
  // The static computes the result once, so later calls and later watches reuse it without
  // installing again.
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  return installed;
#else
  return false;
#endif
}

}  // namespace

LargestAllocationWatch::LargestAllocationWatch() {
  InstallHooks();
  // The maximum is cleared before watching turns on, so an earlier watch's value is never
  // reported.
  largest = 0;
  watching = true;
}

LargestAllocationWatch::~LargestAllocationWatch() { watching = false; }

bool LargestAllocationWatch::Available() { return InstallHooks(); }

std::size_t LargestAllocationWatch::Largest() const { return largest.load(); }

}  // namespace testsupport
