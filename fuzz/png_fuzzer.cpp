// The PNG decoder: arbitrary bytes through createImageDecoder and decode,
// with the expected size read from the data's IHDR chunk when it has one, as
// a document's srcWidth and srcHeight would announce it.
//  - No decoder is made exactly when the bytes are too short or not PNG.
//  - A refused size (status 2 or 3) writes nothing into the buffer.
//  - A whole image decoded without failure equals libpng's plain sequential
//    read of the same bytes, pixel for pixel, whenever that read succeeds.
// The output buffer is exactly as large as the expected size asks, so any
// write past it is a sanitizer report. Each input is decoded as it is and
// once more with its chunk CRCs mended.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <zlib.h>

#include "fuzz/fuzz_check.h"
#include "image/image_decoder.h"
#include "support/png_writer.h"

namespace {

constexpr unsigned char kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr std::size_t kIhdrBytes = 16;  // chunk length and type, width, height
// Larger images would be legitimate but slow the fuzzer down: they are
// announced one row short, which the decoder must refuse before writing.
constexpr std::uint64_t kPixelBudget = std::uint64_t(1) << 22;
// What the buffer holds before decoding, to see what was written.
constexpr unsigned char kUntouched = 0xA5;

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

bool beyondLimits(std::uint32_t width, std::uint32_t height) {
    return width > kMaxImageSide || height > kMaxImageSide ||
           std::uint64_t(width) * height >= kMaxImagePixels;
}

// The bytes with every complete chunk's CRC made right, so that mutations
// reach past libpng's CRC check into the chunk contents and image data.
std::vector<std::uint8_t> withCrcsMended(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> mended(data, data + size);
    std::size_t at = sizeof kSignature;
    while (at + 12 <= size) {
        const std::uint32_t length = bigEndian32(&mended[at]);
        if (length > size - at - 12) break;
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), &mended[at + 4], uInt(length + 4));
        for (int i = 0; i < 4; ++i) mended[at + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        at += std::size_t(length) + 12;
    }
    return mended;
}

void checkDecoder(const std::uint8_t* data, std::size_t size) {
    const bool looksLikePng = size >= 14 && std::memcmp(data, kSignature, sizeof kSignature) == 0;

    // The first IHDR chunk, as libpng finds it: it lets ancillary chunks
    // stand before it.
    std::uint32_t fileWidth = 1, fileHeight = 1;
    for (std::size_t at = sizeof kSignature; at + kIhdrBytes <= size;) {
        if (std::memcmp(data + at + 4, "IHDR", 4) == 0) {
            fileWidth = bigEndian32(data + at + 8);
            fileHeight = bigEndian32(data + at + 12);
            break;
        }
        const std::uint32_t length = bigEndian32(data + at);
        if (length > size - at - 12) break;
        at += std::size_t(length) + 12;
    }
    // The element's attributes are 32-bit signed integers.
    std::int32_t expectedWidth = static_cast<std::int32_t>(std::min<std::uint32_t>(fileWidth, INT32_MAX));
    std::int32_t expectedHeight = static_cast<std::int32_t>(std::min<std::uint32_t>(fileHeight, INT32_MAX));
    std::size_t bufferPixels = 1;
    const bool fits = std::uint64_t(fileWidth) * fileHeight <= kPixelBudget;
    if (fits) {
        bufferPixels = std::max<std::size_t>(1, std::size_t(fileWidth) * fileHeight);
    } else if (!beyondLimits(fileWidth, fileHeight)) {
        expectedHeight = static_cast<std::int32_t>(fileHeight - 1);  // refused as the wrong size
    }
    // Beyond the limits the announced size is kept: the decoder must refuse it
    // without writing, so one pixel of buffer is all it may touch.

    std::unique_ptr<ImageDecoder> decoder =
        createImageDecoder(ImageSource(data, size), expectedWidth, expectedHeight);
    FUZZ_CHECK((decoder != nullptr) == looksLikePng);
    if (!decoder) return;

    std::vector<unsigned char> pixels(bufferPixels * 4, kUntouched);
    decoder->decode(pixels.data());
    const std::int32_t status = decoder->status;
    FUZZ_CHECK(status == kImageStatusOk || status == kImageStatusSizeMismatch || status == kImageStatusTooLarge);

    const bool untouched =
        std::all_of(pixels.begin(), pixels.end(), [](unsigned char b) { return b == kUntouched; });
    if (status != kImageStatusOk) {
        FUZZ_CHECK(untouched);
        FUZZ_CHECK(decoder->hasFailed());
    }
    if (status == kImageStatusTooLarge) FUZZ_CHECK(fileWidth > kMaxImageSide || fileHeight > kMaxImageSide);
    if (!fits) {
        FUZZ_CHECK(status != kImageStatusOk || decoder->hasFailed());
        FUZZ_CHECK(untouched);
    }

    // What the writer and check are told a draw gets is what this draw got.
    if (fits && status == kImageStatusOk) {
        const ImageDrawingReport report = examineImageDrawing(data, size, expectedWidth, expectedHeight);
        FUZZ_CHECK(report.pixelsFromData == decoder->pixelsFromData);
        FUZZ_CHECK(decoder->pixelsFromData <= std::uint64_t(fileWidth) * fileHeight);
        FUZZ_CHECK((report.drawing == ImageDrawing::Whole) ==
                   (!decoder->hasFailed() && !decoder->streamDamaged &&
                    decoder->pixelsFromData == std::uint64_t(fileWidth) * fileHeight));
    }

    if (fits && !decoder->hasFailed()) {
        FUZZ_CHECK(decoder->isSizeKnown());
        const ImageSize decoded = decoder->size();
        FUZZ_CHECK(decoded.width == fileWidth && decoded.height == fileHeight);
        const std::optional<pngfixture::Bytes> straight = pngfixture::decodeStraight(pngfixture::Bytes(data, data + size));
        if (straight) FUZZ_CHECK(*straight == pixels);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkDecoder(data, size);
    const std::vector<std::uint8_t> mended = withCrcsMended(data, size);
    if (size != 0 && std::memcmp(mended.data(), data, size) != 0) checkDecoder(mended.data(), mended.size());
    return 0;
}
