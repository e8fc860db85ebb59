// Counting the heap calls (malloc, calloc, realloc, free: libxml2's and
// operator new's alike) that the code between start() and stop() makes on
// the calling thread's process. Where the count cannot be taken (not the GNU
// C library, or a sanitizer that owns malloc), available() is false.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zobench {
namespace heap {

struct Count {
    std::uint64_t calls = 0;  // allocations and frees
    std::uint64_t bytes = 0;  // bytes requested
};

bool available();
void start();
Count stop();

}  // namespace heap
}  // namespace zobench
