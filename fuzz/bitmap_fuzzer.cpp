// ZoEncodeBitmap: a fuzzed BITMAPINFOHEADER at the head of a block of
// memory that really holds the colour table and pixel bits the header
// announces (biClrUsed and biSizeImage are reduced so the block stays small,
// and written back). The block is allocated at exactly that length, so any
// read past it is a sanitizer report. The text must decode to the bitmap
// file: the 14-byte file header, then the block copied verbatim. The layout
// arithmetic is also checked on the raw, unreduced header.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "encoding/bitmap.h"
#include "fuzz/fuzz_check.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr std::uint32_t kMaxColors = 1024;       // 4 KiB of colour table
constexpr std::uint32_t kMaxBitsBytes = 1 << 16;  // 64 KiB of pixel bits

void putLittleEndian32(unsigned char* out, std::uint64_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}

void checkLayout(const BITMAPINFOHEADER& header) {
    const std::uint64_t colors = 4 * std::uint64_t(header.biClrUsed);
    const std::uint64_t fileLength = 54 + colors + header.biSizeImage;
    const std::uint64_t bitsOffset = std::uint64_t(header.biSize) + colors + 14;
    const std::uint64_t fileSize = bitsOffset + header.biSizeImage;
    BitmapFileLayout layout;
    const bool fits = fileLength <= 0xFFFFFFFFu && fileSize <= 0xFFFFFFFFu;
    FUZZ_CHECK(computeBitmapFileLayout(header, layout) == fits);
    if (fits) {
        FUZZ_CHECK(layout.fileLength == fileLength);
        FUZZ_CHECK(layout.fileSize == fileSize);
        FUZZ_CHECK(layout.bitsOffset == bitsOffset);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    BITMAPINFOHEADER header;
    std::memset(&header, 0, sizeof header);
    std::memcpy(&header, data, size < sizeof header ? size : sizeof header);
    checkLayout(header);

    header.biClrUsed %= kMaxColors + 1;
    header.biSizeImage %= kMaxBitsBytes + 1;
    const std::size_t blockLength = sizeof header + 4 * std::size_t(header.biClrUsed) + header.biSizeImage;
    std::unique_ptr<unsigned char[]> block(new unsigned char[blockLength]);
    std::memcpy(block.get(), &header, sizeof header);
    // Colours and bits from the rest of the input, repeated as needed.
    const std::size_t restBegin = size < sizeof header ? size : sizeof header;
    for (std::size_t i = sizeof header; i < blockLength; ++i)
        block[i] = restBegin < size ? data[restBegin + (i - sizeof header) % (size - restBegin)]
                                    : static_cast<unsigned char>(i);

    Bytes file;
    const std::uint64_t bitsOffset = std::uint64_t(header.biSize) + 4 * std::uint64_t(header.biClrUsed) + 14;
    const std::uint64_t fileSize = bitsOffset + header.biSizeImage;
    if (fileSize <= 0xFFFFFFFFu) {  // otherwise the header's fields cannot say it: the text is empty
        file.assign(14, 0);
        file[0] = 'B';
        file[1] = 'M';
        putLittleEndian32(&file[2], fileSize);
        putLittleEndian32(&file[10], bitsOffset);
        file.insert(file.end(), block.get(), block.get() + blockLength);
    }

    char* text = ZoEncodeBitmap(reinterpret_cast<const BITMAPINFO*>(block.get()));
    FUZZ_CHECK(text != nullptr);
    const std::size_t textLength = std::strlen(text);
    FUZZ_CHECK((textLength == 0) == file.empty());
    std::uint64_t decodedLength = 0;
    unsigned char* decoded = ZoDecodeBase64ToBinary(text, textLength, decodedLength);
    FUZZ_CHECK(decodedLength == file.size());
    FUZZ_CHECK(file.empty() || std::memcmp(decoded, file.data(), file.size()) == 0);
    delete[] decoded;
    delete[] text;
    return 0;
}
