// Layout of the bitmap file built around a packed device-independent bitmap.
#pragma once

#include <cstdint>

#include "host/zo_windows.h"
#include "platform/limits.h"

// The file header that precedes the information header in a bitmap file.
constexpr std::uint32_t kBitmapFileHeaderSize = 14;
// The information header is always copied as this many bytes.
constexpr std::uint32_t kBitmapInfoHeaderSize = 40;
// One colour-table entry (blue, green, red, reserved).
constexpr std::uint32_t kBitmapColorEntrySize = 4;

struct BitmapFileLayout {
    std::uint64_t fileLength = 0;  // bytes of the file image
    std::uint32_t fileSize = 0;    // the file header's size field
    std::uint32_t bitsOffset = 0;  // the file header's offset of the pixel bits
};

// Computes the layout in 64 bits; false when the file image or the header's
// fields would not fit the format's 32-bit size fields.
bool computeBitmapFileLayout(const BITMAPINFOHEADER& header, BitmapFileLayout& layout);

// The text behind the public ZoEncodeBitmap, which says what it takes and gives.
char* encodeBitmapText(const BITMAPINFO* bitmapInfo);
