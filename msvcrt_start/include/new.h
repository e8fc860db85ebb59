// What Microsoft's <new.h> gives libc++ built on its vcruntime, which wine
// does not ship: std::nothrow_t, std::align_val_t, the new handler and the
// declarations of every form of operators new and delete
// (msvcrt_start/new_delete.cpp and cxx_support.cpp define them), with the
// placement forms inline.
#pragma once

#include <vcruntime.h>

namespace std {
struct nothrow_t {
    // Explicit, so that a bare {} argument cannot turn into nothrow_t and select a non-throwing
    // overload by accident.
    explicit nothrow_t() = default;
};
extern const nothrow_t nothrow;
// A scoped enum does not convert from size_t, which keeps operator delete(block, size) distinct
// from operator delete(block, alignment).
enum class align_val_t : size_t {};
// The throwing allocators call the handler after each failed attempt and then try again, so a
// handler must free memory, install another handler, throw or end the program; one that merely
// returns can loop forever. With no handler set they throw std::bad_alloc.
typedef void(__cdecl* new_handler)();
new_handler __cdecl set_new_handler(new_handler handler) noexcept;
new_handler __cdecl get_new_handler() noexcept;
}  // namespace std

void* __cdecl operator new(size_t size);
// Wraps the same allocation loop in a catch of everything, so an exception thrown by the new
// handler also comes back as a null pointer.
void* __cdecl operator new(size_t size, const std::nothrow_t&) noexcept;
void* __cdecl operator new[](size_t size);
void* __cdecl operator new[](size_t size, const std::nothrow_t&) noexcept;
void __cdecl operator delete(void* block) noexcept;
void __cdecl operator delete(void* block, const std::nothrow_t&) noexcept;
void __cdecl operator delete[](void* block) noexcept;
void __cdecl operator delete[](void* block, const std::nothrow_t&) noexcept;
void __cdecl operator delete(void* block, size_t size) noexcept;
void __cdecl operator delete[](void* block, size_t size) noexcept;
// Aligned blocks come from _aligned_malloc, so they must be released through a delete form taking
// align_val_t; the plain forms call free, which does not accept them.
void* __cdecl operator new(size_t size, std::align_val_t alignment);
void* __cdecl operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept;
void* __cdecl operator new[](size_t size, std::align_val_t alignment);
void* __cdecl operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept;
void __cdecl operator delete(void* block, std::align_val_t alignment) noexcept;
void __cdecl operator delete(void* block, std::align_val_t alignment, const std::nothrow_t&) noexcept;
void __cdecl operator delete[](void* block, std::align_val_t alignment) noexcept;
void __cdecl operator delete[](void* block, std::align_val_t alignment, const std::nothrow_t&) noexcept;
void __cdecl operator delete(void* block, size_t size, std::align_val_t alignment) noexcept;
void __cdecl operator delete[](void* block, size_t size, std::align_val_t alignment) noexcept;

#ifndef __PLACEMENT_NEW_INLINE
#define __PLACEMENT_NEW_INLINE
inline void* __cdecl operator new(size_t, void* where) noexcept { return where; }
// Runs when a constructor throws during placement new; the storage belongs to the caller, so
// nothing is released.
inline void __cdecl operator delete(void*, void*) noexcept {}
#endif
#ifndef __PLACEMENT_VEC_NEW_INLINE
#define __PLACEMENT_VEC_NEW_INLINE
inline void* __cdecl operator new[](size_t, void* where) noexcept { return where; }
inline void __cdecl operator delete[](void*, void*) noexcept {}
#endif
