#include "engine/handlers/image.h"

#include "values/value_parsers.h"
#include "engine/xml_drawer.h"
#include "image/image_decoder.h"
#include "platform/limits.h"
#include "vocabulary/ZoDrawVocabulary.h"

using namespace ZoDrawVocabulary;

namespace {

// What a pixel starts as before decoding: blue, green, red 0, alpha 255.
constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
// What pads a widened row: fully transparent.
constexpr std::uint32_t kTransparent = 0u;
// 3D views take images whose width is a multiple of this.
constexpr std::int32_t kThreeDimensionalRowMultiple = 8;

// The host's image mode for every image.
constexpr std::int32_t kImageMode = 2;
}  // namespace

ElementHandler_image::~ElementHandler_image() = default;

void ElementHandler_image::onStart(XmlDrawer& drawer, const AttributeList& attributes) {
    std::int32_t width = 0, height = 0;
    bool positionRead = false, widthRead = false, heightRead = false, uRead = false, vRead = false;
    for (const Attribute attribute : attributes) {
        const char* value = attribute.valueBegin;
        const std::int32_t length = attribute.length();
        if (attribute.is(attribute::position)) {
            positionRead = parsePoint(position, value, length, drawer.numbers()) || positionRead;
        } else if (attribute.is(attribute::srcWidth)) {
            std::int32_t n = 0;
            if (parseInt(n, value, length)) {
                width = n;
                widthRead = n > 0;
            }
        } else if (attribute.is(attribute::srcHeight)) {
            std::int32_t n = 0;
            if (parseInt(n, value, length)) {
                height = n;
                heightRead = n > 0;
            }
        } else if (attribute.is(attribute::uDir)) {
            uRead = parsePoint(uDir, value, length, drawer.numbers()) || uRead;
        } else if (attribute.is(attribute::vDir)) {
            vRead = parsePoint(vDir, value, length, drawer.numbers()) || vRead;
        } else if (attribute.is(attribute::xOffset)) {
            parseDouble(xOffset, value, length, drawer.numbers());  // unreadable: stays 0
        } else if (attribute.is(attribute::yOffset)) {
            parseDouble(yOffset, value, length, drawer.numbers());
        }
    }
    if (!(positionRead && widthRead && heightRead && uRead && vRead)) return;
    // Sizes beyond the decoder's own limits draw nothing and, above all,
    // allocate nothing: a small document must not make the host allocate
    // gigabytes.
    if (static_cast<std::uint32_t>(width) > kMaxImageSide || static_cast<std::uint32_t>(height) > kMaxImageSide ||
        std::uint64_t(width) * std::uint64_t(height) >= kMaxImagePixels)
        return;
    ready = true;
    image.set(nullptr, width, height);
}

void ElementHandler_image::onCharacters(XmlDrawer&, const char* bytes, std::int32_t count) {
    if (!ready) return;
    receivedText_ = true;
    // The decoder wants room for one byte per character (its wide stores may
    // scribble past the bytes it completes); the data keeps only those.
    const std::size_t before = pngData_.size();
    pngData_.resize(before + static_cast<std::size_t>(count));
    const std::size_t written =
        decodeBlock(bytes, static_cast<std::size_t>(count), pngData_.data() + before, base64State_);
    pngData_.resize(before + written);
}

void ElementHandler_image::onEnd(XmlDrawer& drawer) {
    // No text at all draws nothing; any text, white space included, is decoded.
    if (!ready || !receivedText_) return;

    const std::int32_t width = image.width(), height = image.height();
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kOpaqueBlack);

    std::unique_ptr<ImageDecoder> decoder =
        createImageDecoder(ImageSource(std::move(pngData_)), width, height);
    if (decoder) {
        decoder->decode(reinterpret_cast<unsigned char*>(pixels.data()));
        // A wrong size or an oversized side draws nothing; damaged data keeps
        // the rows decoded before the damage.
        if (decoder->status != kImageStatusOk) return;
    }
    // Not PNG data: the opaque black image is drawn as it is.

    if (DidazOD::is3DView() && width % kThreeDimensionalRowMultiple != 0) widenRowsForThreeDimensionalView();
    image.set(pixels.data(), image.width(), image.height());

    const ZoGePoint3d origin(-xOffset / 100.0, yOffset / 100.0, 0.0);
    const ZoGeVector3d left(-1.0, 0.0, 0.0), down(0.0, -1.0, 0.0);
    drawer.currentGeometry()->pushPositionTransform(ZoGiBehaviour::kPositionWorld, position);
    drawer.currentGeometry()->pushOrientationTransform(ZoGiBehaviour::kOrientationScreen);
    drawer.currentGeometry()->pushScaleTransform2d(ZoGiBehaviour::kScaleScreen, image.width(), image.height());
    drawer.currentGeometry()->drawImage(image, origin, left, down, kImageMode);
    drawer.currentGeometry()->popTransform();
    drawer.currentGeometry()->popTransform();
    drawer.currentGeometry()->popTransform();
}

void ElementHandler_image::widenRowsForThreeDimensionalView() {
    const std::size_t width = static_cast<std::size_t>(image.width());
    const std::size_t height = static_cast<std::size_t>(image.height());
    const std::size_t widened = (width + kThreeDimensionalRowMultiple - 1) / kThreeDimensionalRowMultiple *
                                kThreeDimensionalRowMultiple;
    std::vector<std::uint32_t> rows(widened * height, kTransparent);
    for (std::size_t y = 0; y < height; ++y)
        std::copy(pixels.begin() + y * width, pixels.begin() + (y + 1) * width, rows.begin() + y * widened);
    pixels.swap(rows);
    image.set(pixels.data(), static_cast<std::int32_t>(widened), image.height());
}
