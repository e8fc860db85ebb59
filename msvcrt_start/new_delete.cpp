// The global operators new and delete, which Microsoft's runtime links into
// each module statically: every module allocates from the universal C
// runtime's heap, so memory allocated in one module may be freed in another.
// Compiled once per operator (ZOCRT_OPERATOR), one object each, so that a
// program replacing some of them (as a test counting allocations does) does
// not pull in a second definition with the rest.
#include <cstdlib>
#include <new>

#include <malloc.h>

namespace {

[[maybe_unused]] void* allocate(std::size_t size) {
    if (size == 0) size = 1;
    for (;;) {
        if (void* p = std::malloc(size)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

[[maybe_unused]] void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    if (size == 0) size = 1;
    for (;;) {
        if (void* p = _aligned_malloc(size, static_cast<std::size_t>(alignment))) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

}  // namespace

#if ZOCRT_OPERATOR == 1
void* operator new(std::size_t size) { return allocate(size); }
#elif ZOCRT_OPERATOR == 2
void* operator new[](std::size_t size) { return allocate(size); }
#elif ZOCRT_OPERATOR == 3
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try { return allocate(size); } catch (...) { return nullptr; }
}
#elif ZOCRT_OPERATOR == 4
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try { return allocate(size); } catch (...) { return nullptr; }
}
#elif ZOCRT_OPERATOR == 5
void operator delete(void* p) noexcept { std::free(p); }
#elif ZOCRT_OPERATOR == 6
void operator delete[](void* p) noexcept { std::free(p); }
#elif ZOCRT_OPERATOR == 7
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#elif ZOCRT_OPERATOR == 8
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#elif ZOCRT_OPERATOR == 9
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#elif ZOCRT_OPERATOR == 10
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#elif ZOCRT_OPERATOR == 11
void* operator new(std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
#elif ZOCRT_OPERATOR == 12
void* operator new[](std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
#elif ZOCRT_OPERATOR == 13
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try { return allocateAligned(size, alignment); } catch (...) { return nullptr; }
}
#elif ZOCRT_OPERATOR == 14
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try { return allocateAligned(size, alignment); } catch (...) { return nullptr; }
}
#elif ZOCRT_OPERATOR == 15
void operator delete(void* p, std::align_val_t) noexcept { _aligned_free(p); }
#elif ZOCRT_OPERATOR == 16
void operator delete[](void* p, std::align_val_t) noexcept { _aligned_free(p); }
#elif ZOCRT_OPERATOR == 17
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { _aligned_free(p); }
#elif ZOCRT_OPERATOR == 18
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { _aligned_free(p); }
#elif ZOCRT_OPERATOR == 19
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { _aligned_free(p); }
#elif ZOCRT_OPERATOR == 20
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { _aligned_free(p); }
#endif
