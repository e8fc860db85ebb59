// What the kit's exported functions share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace zodraw {
namespace kit {

// Copies text into the caller's buffer of size bytes, cut short if need be,
// always ending in a zero byte; nothing for a null buffer.
inline void tell(char* message, std::size_t size, const std::string& text) {
    if (message == nullptr || size == 0) return;
    const std::size_t n = std::min(size - 1, text.size());
    std::memcpy(message, text.data(), n);
    message[n] = '\0';
}

}  // namespace kit
}  // namespace zodraw
