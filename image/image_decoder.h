// Decoding of encoded image files into 32-bit pixels: blue, green, red and
// alpha bytes in that order in memory, rows from the top down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/limits.h"

// The encoded bytes of one image file; a decoder that receives it owns it.
class ImageSource {
public:
    ImageSource() = default;
    explicit ImageSource(std::vector<unsigned char> data) : bytes(std::move(data)) {}
    ImageSource(const unsigned char* data, std::size_t count) : bytes(data, data + count) {}

    const unsigned char* data() const { return bytes.data(); }
    unsigned char* data() { return bytes.data(); }
    std::size_t count() const { return bytes.size(); }

    std::vector<unsigned char> bytes;
};

struct ImageSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Values of ImageDecoder::status.
enum : std::int32_t {
    kImageStatusOk = 0,
    kImageStatusSizeMismatch = 2,  // the file's size is not the announced one
    kImageStatusTooLarge = 3,      // a side of the file exceeds kMaxImageSide
};

// A decoder for one whole source, decoding once into one buffer. Failure is
// told to the caller only through `status`.
class ImageDecoder {
public:
    ImageDecoder(ImageSource&& source, std::int32_t expectedWidth, std::int32_t expectedHeight)
        : source(std::move(source)), expectedWidth(expectedWidth), expectedHeight(expectedHeight) {}
    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;
    virtual ~ImageDecoder() = default;

    // Decodes the whole source into `output`, a buffer of expectedWidth ×
    // expectedHeight pixels of 4 bytes. Pixels that are not decoded keep what
    // they held.
    virtual void decode(unsigned char* output) = 0;
    // The size the file announces, once it is known.
    ImageSize size() const { return ImageSize{width, height}; }
    // Accepts a size of fewer than kMaxImagePixels pixels; otherwise fails.
    virtual bool setSize(std::uint32_t newWidth, std::uint32_t newHeight);
    // Marks the decoder failed; returns false so callers can `return fail()`.
    virtual bool fail();

    bool hasFailed() const { return failed; }
    bool isSizeKnown() const { return sizeKnown; }

    // kImageStatusOk, kImageStatusSizeMismatch or kImageStatusTooLarge.
    std::int32_t status = kImageStatusOk;

    // What the data gave: the pixels written (in rows from the top, unless
    // the image is interlaced), and whether its compressed stream failed
    // (invalid data, a wrong check value), which decoding reads past.
    std::uint64_t pixelsFromData = 0;
    bool streamDamaged = false;
    // The file's pixels come in the seven passes of Adam7, once its header is read.
    bool interlaced = false;
    // Set before decode: the stream's check value is taken as right, which
    // tells a wrong one from other damage.
    bool ignoreCheckValue = false;

protected:
    unsigned char* output = nullptr;  // the caller's buffer, set by decode
    ImageSource source;
    bool failed = false;
    std::int32_t expectedWidth;
    std::int32_t expectedHeight;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool sizeKnown = false;
};

// A decoder for the whole of `source`, chosen by its signature; null when the source holds fewer than 14 bytes or is not a
// PNG file. Throws std::bad_alloc when no memory is left.
std::unique_ptr<ImageDecoder> createImageDecoder(ImageSource&& source, std::int32_t expectedWidth,
                                                 std::int32_t expectedHeight);

// What a draw gets from one image element's data at the size the element
// announces, as the image handler decodes it: which pixels come from the
// data, and what is wrong with the rest. The writer refuses, and `zodraw
// check` reports, every image that is not Whole.
enum class ImageDrawing : std::int32_t {
    Whole,         // every pixel from the data, its compressed stream whole and its check value right
    NotPng,        // not PNG data: drawn as an opaque black image of the announced size
    SizeMismatch,  // the file's size is not the announced one: nothing is drawn
    TooLarge,      // a side beyond kMaxImageSide, or kMaxImagePixels pixels or more: nothing is drawn
    Broken,        // the file is cut off or damaged where decoding stops
    FewerRows,     // the compressed stream ends, intact, before the image's last pixel
    InvalidData,   // the compressed stream holds invalid data
    WrongCheck,    // the compressed stream's check value (Adler-32) is wrong
};

struct ImageDrawingReport {
    ImageDrawing drawing = ImageDrawing::NotPng;
    ImageSize size;            // the file's, once its header is read
    bool interlaced = false;   // pixels come in passes over the whole image, not row by row
    std::uint64_t pixelsFromData = 0;  // the rest are opaque black; rows from the top unless interlaced
};

// Decodes data as a draw does, at expectedWidth x expectedHeight. Throws
// std::bad_alloc when no memory is left.
ImageDrawingReport examineImageDrawing(const unsigned char* data, std::size_t size, std::int32_t expectedWidth,
                                       std::int32_t expectedHeight);
