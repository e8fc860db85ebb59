// zodraw encode-image, run as a user runs it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "support/png_writer.h"
#include "zodraw/tool_runner.h"

using zotool::runZodraw;
using zotool::writeScratch;

namespace {

// 4 x 2 pixels of noise.
pngfixture::Bytes testPng() {
    return pngfixture::writePng(pngfixture::PngImage::rgba(4, 2, pngfixture::noiseSamples(4, 2, PNG_COLOR_TYPE_RGBA, 8)));
}

}  // namespace

TEST(EncodeImage, PrintsAnImageElementWithTheFileAsBase64) {
    const pngfixture::Bytes png = testPng();
    const std::string path = writeScratch(".png", std::string(png.begin(), png.end()));
    const zotool::ToolResult result = runZodraw({"encode-image", path});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.rfind("<image position=\"0,0,0\" srcWidth=\"4\" srcHeight=\"2\" ", 0), 0u) << result.out;
    const std::size_t start = result.out.find(">\n") + 2, end = result.out.find("</image>");
    ASSERT_NE(end, std::string::npos);
    const std::string text = result.out.substr(start, end - start);
    std::uint64_t length = 0;
    std::unique_ptr<unsigned char[]> decoded(ZoDecodeBase64ToBinary(text.data(), text.size(), length));
    EXPECT_EQ(std::vector<unsigned char>(decoded.get(), decoded.get() + length), png);

    const zotool::ToolResult notPng = runZodraw({"encode-image", writeScratch(".png", "GIF89a not a png")});
    EXPECT_EQ(notPng.status, 2);
    EXPECT_NE(notPng.err.find("not a PNG"), std::string::npos);
}

// Standard input and output carry bytes unchanged: a PNG file's signature
// holds CR LF and a Ctrl-Z byte, which Windows' text mode would turn into a
// line feed and the end of the input.
TEST(EncodeImage, ReadsStandardInputByteForByte) {
    const pngfixture::Bytes png = testPng();
    const std::string file(png.begin(), png.end());
    const zotool::ToolResult fromFile = runZodraw({"encode-image", writeScratch(".png", file)});
    const zotool::ToolResult fromInput = runZodraw({"encode-image"}, file);
    ASSERT_EQ(fromInput.status, 0) << fromInput.err;
    EXPECT_EQ(fromInput.out, fromFile.out);
    EXPECT_EQ(fromInput.out.find('\r'), std::string::npos);
}
