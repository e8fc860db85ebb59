// The start of a PNG file: the signature, then the header chunk with the
// image's width and height. Read here without libpng, so that the decoder's
// choice and the tools that look at a file before it is drawn agree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The signature, then the header chunk's length, type, width and height.
constexpr std::size_t kPngHeaderTypeOffset = 12;
constexpr std::size_t kPngWidthOffset = 16;
constexpr std::size_t kPngHeightOffset = 20;
constexpr std::size_t kPngHeaderEnd = 24;

inline bool hasPngSignature(const unsigned char* data, std::size_t size) {
    return size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0;
}

// True with the width and height the header chunk announces, for bytes that
// start with the signature and the header chunk.
inline bool readPngHeader(const unsigned char* data, std::size_t size, std::uint32_t& width, std::uint32_t& height) {
    if (size < kPngHeaderEnd || !hasPngSignature(data, size) ||
        std::memcmp(data + kPngHeaderTypeOffset, "IHDR", 4) != 0)
        return false;
    auto bigEndian32 = [data](std::size_t at) {
        return (std::uint32_t(data[at]) << 24) | (std::uint32_t(data[at + 1]) << 16) |
               (std::uint32_t(data[at + 2]) << 8) | std::uint32_t(data[at + 3]);
    };
    width = bigEndian32(kPngWidthOffset);
    height = bigEndian32(kPngHeightOffset);
    return true;
}
