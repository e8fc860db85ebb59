// Base64 text of a bitmap file, encoded straight from the packed bitmap: the
// file image is the 14-byte file header followed by a verbatim copy of the
// packed bitmap's first bytes, so only the file header is built here.
#include "encoding/bitmap.h"

#include <cstddef>
#include <limits>

#include "encoding/base64.h"

namespace {

void putLittleEndian32(unsigned char* out, std::uint32_t value) {
    out[0] = static_cast<unsigned char>(value);
    out[1] = static_cast<unsigned char>(value >> 8);
    out[2] = static_cast<unsigned char>(value >> 16);
    out[3] = static_cast<unsigned char>(value >> 24);
}

}  // namespace

bool computeBitmapFileLayout(const BITMAPINFOHEADER& header, BitmapFileLayout& layout) {
    const std::uint64_t colorBytes = std::uint64_t{kBitmapColorEntrySize} * header.biClrUsed;
    const std::uint64_t bitsBytes = header.biSizeImage;
    // Each term is below 2^35, so none of these sums can overflow.
    const std::uint64_t fileLength = kBitmapFileHeaderSize + kBitmapInfoHeaderSize + colorBytes + bitsBytes;
    const std::uint64_t bitsOffset = std::uint64_t{header.biSize} + colorBytes + kBitmapFileHeaderSize;
    const std::uint64_t fileSize = bitsOffset + bitsBytes;
    if (fileLength > kMaxBitmapFileSize || fileSize > kMaxBitmapFileSize) return false;
    layout.fileLength = fileLength;
    layout.fileSize = static_cast<std::uint32_t>(fileSize);
    layout.bitsOffset = static_cast<std::uint32_t>(bitsOffset);
    return true;
}

char* encodeBitmapText(const BITMAPINFO* bitmapInfo) {
    if (bitmapInfo == nullptr) return newEmptyText();
    BitmapFileLayout layout;
    if (!computeBitmapFileLayout(bitmapInfo->bmiHeader, layout)) return newEmptyText();

    unsigned char fileHeader[kBitmapFileHeaderSize] = {'B', 'M'};
    putLittleEndian32(fileHeader + 2, layout.fileSize);
    putLittleEndian32(fileHeader + 10, layout.bitsOffset);

    const std::uint64_t textLength = encodedLength(layout.fileLength);
    if (textLength >= std::numeric_limits<std::size_t>::max()) return newEmptyText();
    char* text = new char[static_cast<std::size_t>(textLength) + 1];
    Base64EncodeState state;
    std::size_t written = encodeBlock(fileHeader, kBitmapFileHeaderSize, text, state);
    // Information header, colour table and pixel bits, as they lie in memory.
    written += encodeBlock(reinterpret_cast<const unsigned char*>(bitmapInfo),
                           static_cast<std::size_t>(layout.fileLength - kBitmapFileHeaderSize),
                           text + written, state);
    written += encodeEnd(text + written, state);
    text[written] = '\0';
    return text;
}
