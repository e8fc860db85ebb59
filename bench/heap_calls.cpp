/*
 * Counts heap calls and requested bytes between start() and stop(). On glibc without a sanitizer
 * it defines malloc, calloc, realloc and free for the whole program; each notes the call in shared
 * atomics, then forwards to the C library. Elsewhere available() returns false.
 */
#include "bench/heap_calls.h"

#include <atomic>
#include <cstdlib>

#if defined(__has_feature)
#  if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#    define ZOBENCH_SANITIZED 1
#  endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#  define ZOBENCH_SANITIZED 1
#endif

#if defined(__GLIBC__) && !defined(ZOBENCH_SANITIZED)
// Has to follow the standard includes, which bring in the __GLIBC__ macro.
#  define ZOBENCH_COUNTS_HEAP 1
#endif

namespace {
std::atomic<bool> counting{false};
std::atomic<std::uint64_t> calls{0};
std::atomic<std::uint64_t> bytes{0};

inline void note(std::size_t size) {
    if (!counting.load(std::memory_order_relaxed)) return;
    calls.fetch_add(1, std::memory_order_relaxed);
    bytes.fetch_add(size, std::memory_order_relaxed);
}
}  // namespace

#if defined(ZOBENCH_COUNTS_HEAP)
// The GNU C library's own entry points, under the names it exports for
// programs that replace malloc.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t size) {
    note(size);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    note(count * size);
    return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) {
    note(size);
    return __libc_realloc(block, size);
}
void free(void* block) {
    // A release adds one call and no bytes; freeing null is not counted.
    if (block != nullptr) note(0);
    __libc_free(block);
}
}
#endif

namespace zobench {
namespace heap {

bool available() {
#if defined(ZOBENCH_COUNTS_HEAP)
    return true;
#else
    return false;
#endif
}

void start() {
    // Both totals are cleared before counting is switched on, so no counted call is wiped.
    calls.store(0);
    bytes.store(0);
    counting.store(true);
}

Count stop() {
    counting.store(false);
    return Count{calls.load(), bytes.load()};
}

}  // namespace heap
}  // namespace zobench
