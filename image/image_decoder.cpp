#include "image/image_decoder.h"

#include <cstring>
#include <new>

#include "image/png_header.h"
#include "image/png_image_decoder.h"

namespace {

// Shorter sources are never taken for an image file.
constexpr std::size_t kMinimumSourceBytes = 14;

}  // namespace

bool ImageDecoder::setSize(std::uint32_t newWidth, std::uint32_t newHeight) {
    if (std::uint64_t(newWidth) * newHeight >= kMaxImagePixels) return fail();
    width = newWidth;
    height = newHeight;
    sizeKnown = true;
    return true;
}

bool ImageDecoder::fail() {
    failed = true;
    return false;
}

std::unique_ptr<ImageDecoder> createImageDecoder(ImageSource&& source, std::int32_t expectedWidth,
                                                 std::int32_t expectedHeight) {
    if (source.count() < kMinimumSourceBytes) return nullptr;
    if (!hasPngSignature(source.data(), source.count())) return nullptr;
    // Out of memory throws: the drawing pass ends at its callback boundary
    // rather than draw the image as if its data were not PNG.
    return std::make_unique<PNGImageDecoder>(std::move(source), expectedWidth, expectedHeight);
}
