// Bitmap encoding: the file image behind the text, byte for byte, and the
// headers whose sizes do not fit a bitmap file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "encoding/bitmap.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A packed bitmap: header, colour table, bits, in one suitably aligned block.
class PackedBitmap {
public:
    PackedBitmap(std::int32_t width, std::int32_t height, std::uint16_t bitCount, std::uint32_t colors,
                 std::uint32_t bitsSize) {
        BITMAPINFOHEADER h{};
        h.biSize = 40;
        h.biWidth = width;
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = bitCount;
        h.biSizeImage = bitsSize;
        h.biXPelsPerMeter = 2835;
        h.biYPelsPerMeter = 2835;
        h.biClrUsed = colors;
        h.biClrImportant = colors;
        const std::size_t size = 40 + 4 * std::size_t{colors} + bitsSize;
        storage_.assign((size + 3) / 4 + 1, 0);
        std::memcpy(storage_.data(), &h, sizeof h);
        // Distinct bytes everywhere after the header, so misplaced copies show.
        unsigned char* p = bytes();
        for (std::size_t i = 40; i < size; ++i) p[i] = static_cast<unsigned char>(i * 7 + 3);
        size_ = size;
    }
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(storage_.data()); }
    unsigned char* bytes() { return reinterpret_cast<unsigned char*>(storage_.data()); }
    Bytes packed() const {
        const auto* p = reinterpret_cast<const unsigned char*>(storage_.data());
        return Bytes(p, p + size_);
    }

private:
    std::vector<std::uint32_t> storage_;
    std::size_t size_ = 0;
};

std::uint32_t le32(const Bytes& b, std::size_t at) {
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
}

struct Encoded {
    std::string text;
    Bytes file;
};

Encoded encodeAndDecode(const PackedBitmap& bitmap) {
    std::unique_ptr<char[]> text(ZoEncodeBitmap(bitmap.info()));
    std::uint64_t length = 0;
    const std::size_t textLength = std::strlen(text.get());
    std::unique_ptr<unsigned char[]> file(ZoDecodeBase64ToBinary(text.get(), textLength, length));
    return {std::string(text.get(), textLength), Bytes(file.get(), file.get() + length)};
}

TEST(Bitmap, TwoByTwo32BitGivesA70ByteFile) {
    const PackedBitmap bitmap(2, 2, 32, 0, 16);
    const Encoded e = encodeAndDecode(bitmap);

    Bytes expected = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0};
    const Bytes packed = bitmap.packed();
    expected.insert(expected.end(), packed.begin(), packed.end());
    ASSERT_EQ(expected.size(), 70u);
    EXPECT_EQ(e.file, expected);

    std::unique_ptr<char[]> plain(ZoEncodeBinaryToBase64(expected.data(), expected.size()));
    EXPECT_EQ(e.text, plain.get());
    EXPECT_EQ(e.text.back(), '\n');
}

TEST(Bitmap, ColourTablePlacesTheBitsAfterIt) {
    struct Case { std::uint16_t bitCount; std::uint32_t colors; std::uint32_t bitsOffset; };
    // 256 colours of an 8-bit bitmap; none when biClrUsed is 0, whatever the depth.
    const Case cases[] = {{8, 256, 1078}, {8, 0, 54}, {4, 16, 118}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bitCount << " bits, " << c.colors << " colours");
        const std::uint32_t bitsSize = 4 * 3;  // 3 by 4 pixels, rows padded to 4 bytes
        const PackedBitmap bitmap(3, 4, c.bitCount, c.colors, bitsSize);
        const Encoded e = encodeAndDecode(bitmap);
        ASSERT_EQ(e.file.size(), c.bitsOffset + bitsSize);
        EXPECT_EQ(le32(e.file, 2), c.bitsOffset + bitsSize);
        EXPECT_EQ(le32(e.file, 10), c.bitsOffset);
        // Everything after the file header is the packed bitmap as it lies in memory.
        EXPECT_EQ(Bytes(e.file.begin() + 14, e.file.end()), bitmap.packed());
    }
}

TEST(Bitmap, NoBitsGivesHeadersOnly) {
    const Encoded e = encodeAndDecode(PackedBitmap(0, 0, 24, 0, 0));
    ASSERT_EQ(e.file.size(), 54u);
    EXPECT_EQ(le32(e.file, 2), 54u);
}

TEST(Bitmap, LayoutIsComputedIn64BitsAndRefusesWhatTheSizeFieldCannotHold) {
    struct Case { std::uint32_t size, colors, bits; bool fits; std::uint64_t fileLength; };
    const Case cases[] = {
        {40, 0, 0xFFFFFFFFu - 54, true, 0xFFFFFFFFu},  // the largest file there is
        {40, 0, 0xFFFFFFFFu - 53, false, 0},
        {40, 0x3FFFFFFFu, 0x100, false, 0},           // wraps to 306 bytes in 32 bits
        {40, 0x40000000u, 0, false, 0},               // the colour table alone wraps to 0
        {40, 0xFFFFFFFFu, 0xFFFFFFFFu, false, 0},
        {0xFFFFFFFFu, 0, 16, false, 0},               // the header's own size overflows the fields
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " " << c.colors << " " << c.bits);
        BITMAPINFOHEADER h{};
        h.biSize = c.size;
        h.biClrUsed = c.colors;
        h.biSizeImage = c.bits;
        BitmapFileLayout layout;
        ASSERT_EQ(computeBitmapFileLayout(h, layout), c.fits);
        if (c.fits) {
            EXPECT_EQ(layout.fileLength, c.fileLength);
            EXPECT_EQ(layout.fileSize, 0xFFFFFFFFu);
            EXPECT_EQ(layout.bitsOffset, 54u);
            continue;
        }
        // Refused before any colour or bit is read: a header alone is enough.
        BITMAPINFO info{};
        info.bmiHeader = h;
        std::unique_ptr<char[]> text(ZoEncodeBitmap(&info));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text[0], '\0');
    }
}

}  // namespace
