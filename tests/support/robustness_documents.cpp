/*
 * Builds texts for tests: a PNG of noise encoded as Base64, and a drawable XML document that
 * embeds such an image. The document is assembled from a fixed list of lines joined with the
 * caller's line break, which also replaces newlines inside the image text. It mixes nested
 * graphics, transforms, an unknown element, stray vertices and unusually spaced coordinates.
 */
#include "support/robustness_documents.h"

#include "drawable/ZoGiXmlDrawStream.h"
#include "support/png_writer.h"

namespace zotest {

// The noise uses its default seed, so the samples depend only on the size.
std::string pngBase64(unsigned width, unsigned height) {
    const pngfixture::PngImage image =
        pngfixture::PngImage::rgba(width, height, pngfixture::noiseSamples(width, height, PNG_COLOR_TYPE_RGBA, 8));
    const pngfixture::Bytes file = pngfixture::writePng(image);
    char* text = ZoEncodeBinaryToBase64(file.data(), file.size());
    // The encoder's buffer is owned here: it is copied as zero-terminated text, then released with
    // delete[].
    std::string result(text);
    delete[] text;
    return result;
}

std::string representativeDocument(const std::string& lineBreak) {
    // The 5 by 3 size matches srcWidth and srcHeight in the image element below; change them
    // together.
    std::string image;
    for (char c : pngBase64(5, 3)) {
        if (c == '\n') image += lineBreak;
        else image.push_back(c);
    }
    // Adjacent literals without a comma form one entry, as in the long vertex and the image's
    // opening tag. A comma between them would put a line break inside.
    const char* const lines[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        "<drawable cursor=\"crosshair\">",
        "  <graphics id=\"part:1\" color=\"#C04000\" linetype=\"Dashed\" lineweight=\"50\" filled=\"true\">",
        "    <line start=\"0,0,0\" end=\"10,0,0\"/>",
        "    <polyline isClosed=\"true\">",
        "      <vertices>",
        "        <vertex>",
        "          0,0,0",
        "        </vertex>",
        "        <vertex>4,0,0</vertex>",
        // A long text, and more digits than a double holds.
        "        <vertex>                                                                           "
        "                                                                                           "
        "                                                                                           "
        "                      4.00000000000000000000000000000000000000001,3,0</vertex>",
        "      </vertices>",
        "    </polyline>",
        "    <vertices><vertex>9,9,9</vertex></vertices>",
        "    <circle center=\"5,5,0\" radius=\"2.5\" normal=\"0,1,0\"/>",
        "    <transform>",
        "      <matrix>",
        "        <origin>1,2,3</origin>",
        "        <xAxis>0,1,0</xAxis>",
        "        <yAxis>",
        "          -1,0,0",
        "        </yAxis>",
        "        <zAxis>0,0,1</zAxis>",
        "      </matrix>",
        "      <graphics id=\"moved\" color=\"0x00FF00\"><line start=\"0,0,0\" end=\"1,1,0\"/></graphics>",
        "    </transform>",
        "    <positionTransform type=\"Screen\" offset=\"10,20,0\">",
        "      <graphics linetype=\"Long_Dash_Dot\"><circle center=\"0,0,0\" radius=\"1\"/></graphics>",
        "    </positionTransform>",
        "    <scaleTransform type=\"World\" extents=\"2,2,2\">",
        "      <graphics lineweight=\"13\" filled=\"false\"><line start=\"0,0,0\" end=\"0,0,1\"/></graphics>",
        "    </scaleTransform>",
        "    <rotateTransform type=\"ZAxis\" angle=\"0.5\">",
        "      <graphics id=\"turned\">",
        "        <polyline><vertices><vertex>0,0,0</vertex><vertex>1,0,0</vertex></vertices></polyline>",
        "      </graphics>",
        "    </rotateTransform>",
        "    <graphics id=\"picture\">",
        "      <image position=\"1,2,0\" uDir=\"1,0,0\" vDir=\"0,1,0\" srcWidth=\"5\" srcHeight=\"3\" xOffset=\"50\" "
        "yOffset=\"25\">",
        nullptr,  // the image's text
        "      </image>",
        "    </graphics>",
        "    <unknownElement><line start=\"0,0,0\" end=\"1,0,0\"/></unknownElement>",
        "    <circle center=\"1,1,1\" radius=\"0.5\"/>",
        "  </graphics>",
        "</drawable>",
    };
    std::string document;
    for (const char* line : lines) {
        // The null entry marks where the image text goes, since that is known only at run time.
        document += line ? line : image.c_str();
        // Follows every entry, including the last, so the document ends with a line break.
        document += lineBreak;
    }
    return document;
}

}  // namespace zotest
