/*
 * Replaces the global operator new and delete so that each call is counted and a chosen one can be
 * refused. The new forms lead to allocate(), which advances the call counter, asks shouldFail()
 * whether to refuse, and then takes the block from the C heap; the delete forms lead to release(),
 * which undoes the same bookkeeping. Both must choose the same branch for a block, since ordinary
 * blocks have a size header and over-aligned ones do not. The counters and the armed failure are
 * plain globals without locking.
 */
#include "alloc_failure/counting_allocator.h"

#include <cstdlib>
#include <new>

#if defined(_WIN32)
#  include <malloc.h>
#endif

namespace counting {
namespace {

// Single-threaded by design: the tests draw on one thread.
Counters g_counters;
std::int64_t g_failAt = 0;  // absolute call number; 0: none
bool g_persistent = false;
// Outlives failNone(), so a test can disarm first and ask afterwards; only failAt() clears it.
bool g_failed = false;

bool overAligned(std::size_t alignment) { return alignment > alignof(std::max_align_t); }

// Windows has no posix_memalign, and its aligned blocks need _aligned_free.
void* allocateAligned(std::size_t size, std::size_t alignment) {
#if defined(_WIN32)
    return _aligned_malloc(size, alignment);
#else
    void* block = nullptr;
    // posix_memalign reports failure through its result, so the pointer is used only when that is
    // 0. Its demand for a power of two that is a multiple of the pointer size is met, as only
    // alignments above max_align_t come here.
    return posix_memalign(&block, alignment, size) == 0 ? block : nullptr;
#endif
}

void releaseAligned(void* block) {
#if defined(_WIN32)
    _aligned_free(block);
#else
    std::free(block);
#endif
}

// Relies on allocate() having counted the current call already. With 10 calls made, failAt(3,
// false) sets g_failAt to 13: calls 11 and 12 pass, 13 fails, 14 passes again; with persistent, 14
// and later fail too.
bool shouldFail() {
    if (g_failAt == 0 || g_counters.calls < g_failAt) return false;
    if (g_counters.calls > g_failAt && !g_persistent) return false;
    g_failed = true;
    return true;
}

// A block of the usual alignment carries its size in front of it, so that
// the bytes still allocated can be counted; over-aligned ones are counted
// as blocks only.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* allocate(std::size_t size, std::size_t alignment) {
    ++g_counters.calls;
    // Recorded before the failure check, so a refused request counts towards the largest as well.
    if (size > g_counters.largest) g_counters.largest = size;
    if (shouldFail()) return nullptr;
    // operator new must return a non-null pointer even for zero bytes; such a block counts as one
    // byte in liveBytes.
    if (size == 0) size = 1;
    if (overAligned(alignment)) {
        void* block = allocateAligned(size, alignment);
        if (block != nullptr) ++g_counters.live;
        return block;
    }
    auto* block = static_cast<unsigned char*>(std::malloc(kHeader + size));
    if (block == nullptr) return nullptr;
    *reinterpret_cast<std::size_t*>(block) = size;
    ++g_counters.live;
    g_counters.liveBytes += static_cast<std::int64_t>(size);
    // The header is as long as the strictest ordinary alignment, so the address handed out stays
    // aligned for any ordinary type.
    return block + kHeader;
}

// The alignment must fall on the same side of overAligned() as at allocation; otherwise the header
// would be looked for where none was written.
void release(void* block, std::size_t alignment = alignof(std::max_align_t)) {
    if (block == nullptr) return;
    --g_counters.live;
    if (overAligned(alignment)) {
        releaseAligned(block);
        return;
    }
    unsigned char* start = static_cast<unsigned char*>(block) - kHeader;
    g_counters.liveBytes -= static_cast<std::int64_t>(*reinterpret_cast<std::size_t*>(start));
    std::free(start);
}

void* allocateOrThrow(std::size_t size, std::size_t alignment = alignof(std::max_align_t)) {
    void* block = allocate(size, alignment);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

}  // namespace

Counters counters() { return g_counters; }
void resetLargest() { g_counters.largest = 0; }

// Turns the relative n into an absolute call number, so calls made before arming don't matter.
void failAt(std::int64_t n, bool persistent) {
    g_failAt = g_counters.calls + n;
    g_persistent = persistent;
    g_failed = false;
}

void failNone() { g_failAt = 0; }
bool failed() { return g_failed; }

}  // namespace counting

// The replaceable allocation functions.
void* operator new(std::size_t size) { return counting::allocateOrThrow(size); }
void* operator new[](std::size_t size) { return counting::allocateOrThrow(size); }
// The nothrow forms bypass allocateOrThrow(): an exception leaving a noexcept function would end
// the process.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return counting::allocate(size, alignof(std::max_align_t));
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return counting::allocate(size, alignof(std::max_align_t));
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return counting::allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return counting::allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return counting::allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return counting::allocate(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* block) noexcept { counting::release(block); }
void operator delete[](void* block) noexcept { counting::release(block); }
// The size passed by the sized forms is not needed, because release() reads it from the header.
void operator delete(void* block, std::size_t) noexcept { counting::release(block); }
void operator delete[](void* block, std::size_t) noexcept { counting::release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { counting::release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { counting::release(block); }
void operator delete(void* block, std::align_val_t alignment) noexcept {
    counting::release(block, static_cast<std::size_t>(alignment));
}
void operator delete[](void* block, std::align_val_t alignment) noexcept {
    counting::release(block, static_cast<std::size_t>(alignment));
}
void operator delete(void* block, std::size_t, std::align_val_t alignment) noexcept {
    counting::release(block, static_cast<std::size_t>(alignment));
}
void operator delete[](void* block, std::size_t, std::align_val_t alignment) noexcept {
    counting::release(block, static_cast<std::size_t>(alignment));
}
void operator delete(void* block, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    counting::release(block, static_cast<std::size_t>(alignment));
}
void operator delete[](void* block, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    counting::release(block, static_cast<std::size_t>(alignment));
}
