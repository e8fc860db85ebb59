// Every form of operator new and delete in this executable goes through a
// counter that can make one allocation (or every allocation from one on)
// fail, as an exhausted heap would: the throwing forms throw std::bad_alloc,
// the nothrow forms return null. malloc (libxml2, libpng) is not affected.
#pragma once

#include <cstddef>
#include <cstdint>

namespace counting {

struct Counters {
    std::int64_t calls = 0;          // operator new calls
    std::int64_t live = 0;           // blocks allocated and not freed
    std::int64_t liveBytes = 0;      // their bytes (over-aligned blocks left out)
    std::size_t largest = 0;         // largest request
};

// The counters since the process started (largest: since the last reset).
Counters counters();
void resetLargest();

// From the next call on: fail call number `n` counted from now (1 is the
// next one), and when `persistent` every call after it too. failNone()
// disarms; failed() says whether a call has been made to fail since arming.
void failAt(std::int64_t n, bool persistent);
void failNone();
bool failed();

}  // namespace counting
