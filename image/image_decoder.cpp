#include "image/image_decoder.h"

#include <cstring>
#include <new>
#include <vector>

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

namespace {

struct DecodeOutcome {
    bool png = false;
    std::int32_t status = kImageStatusOk;
    bool failed = false;
    bool streamDamaged = false;
    bool interlaced = false;
    ImageSize size;
    std::uint64_t pixelsFromData = 0;
};

DecodeOutcome decodeOnce(const unsigned char* data, std::size_t size, std::int32_t expectedWidth,
                         std::int32_t expectedHeight, bool ignoreCheckValue) {
    DecodeOutcome outcome;
    std::unique_ptr<ImageDecoder> decoder =
        createImageDecoder(ImageSource(data, size), expectedWidth, expectedHeight);
    if (!decoder) return outcome;
    outcome.png = true;
    decoder->ignoreCheckValue = ignoreCheckValue;
    // A draw's buffer; what it holds does not matter here.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(expectedWidth) *
                                      static_cast<std::size_t>(expectedHeight) * 4);
    decoder->decode(pixels.data());
    outcome.status = decoder->status;
    outcome.failed = decoder->hasFailed();
    outcome.streamDamaged = decoder->streamDamaged;
    outcome.interlaced = decoder->interlaced;
    outcome.size = decoder->size();
    outcome.pixelsFromData = decoder->pixelsFromData;
    return outcome;
}

}  // namespace

ImageDrawingReport examineImageDrawing(const unsigned char* data, std::size_t size, std::int32_t expectedWidth,
                                       std::int32_t expectedHeight) {
    ImageDrawingReport report;
    if (expectedWidth <= 0 || expectedHeight <= 0) return report;
    const std::uint64_t pixels = std::uint64_t(expectedWidth) * std::uint64_t(expectedHeight);
    std::uint32_t fileWidth = 0, fileHeight = 0;
    const bool header = readPngHeader(data, size, fileWidth, fileHeight);
    // The decoder learns the size only when it accepts it; the header tells
    // it when a wrong or oversized one ends decoding first.
    if (header) report.size = ImageSize{fileWidth, fileHeight};
    // The handler draws no image this large, and asks for no buffer.
    if ((header && (fileWidth > kMaxImageSide || fileHeight > kMaxImageSide)) ||
        std::uint32_t(expectedWidth) > kMaxImageSide || std::uint32_t(expectedHeight) > kMaxImageSide ||
        pixels >= kMaxImagePixels) {
        report.drawing = ImageDrawing::TooLarge;
        return report;
    }
    if (header && (std::int64_t(fileWidth) != expectedWidth || std::int64_t(fileHeight) != expectedHeight)) {
        report.drawing = ImageDrawing::SizeMismatch;
        return report;
    }
    const DecodeOutcome first = decodeOnce(data, size, expectedWidth, expectedHeight, false);
    if (!first.png) return report;  // NotPng
    report.interlaced = first.interlaced;
    report.pixelsFromData = first.pixelsFromData;
    if (first.status == kImageStatusTooLarge) {
        report.drawing = ImageDrawing::TooLarge;
    } else if (first.status == kImageStatusSizeMismatch) {
        report.drawing = ImageDrawing::SizeMismatch;
    } else if (first.failed) {
        report.drawing = ImageDrawing::Broken;
    } else if (first.streamDamaged) {
        // Read again with the check value taken as right: a stream that then
        // gives every pixel without a fault had only its check value wrong.
        const DecodeOutcome second = decodeOnce(data, size, expectedWidth, expectedHeight, true);
        const bool whole = !second.failed && !second.streamDamaged && second.pixelsFromData == pixels;
        report.drawing = whole ? ImageDrawing::WrongCheck : ImageDrawing::InvalidData;
    } else if (first.pixelsFromData < pixels) {
        report.drawing = ImageDrawing::FewerRows;
    } else {
        report.drawing = ImageDrawing::Whole;
    }
    return report;
}
