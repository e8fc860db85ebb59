// `zodraw check` finds nothing to report in what the document writer writes:
// every element, attribute, keyword and value syntax of the language, ids
// that need escaping, and extreme numbers.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "writer/ZoDrawDocument.h"
#include "support/png_writer.h"
#include "support/writer_values.h"
#include "zodraw/tool_runner.h"

namespace {


// Builds one outer graphics and hangs every kind of child on it, so that a single check run meets
// them all.
ZoDrawDocument everyElement() {
    ZoDrawDocument document;
    document.cursor("crosshair \"large\" & <bold>");
    ZoDrawGraphics& outer = document.graphics();
    // The id mixes a tab, a line feed, a carriage return pair and an ampersand. An XML parser
    // turns raw tabs and line ends in an attribute into spaces, so they survive only as character
    // references.
    outer.id("wall\t12 line1\nline2 a\r\nb R&D").color({255, 128, 0}).lineWeight(-3).filled(true);
    outer.line({0, 0, 0}, {1.5, -2, 1e3});
    outer.polyline({{0, 0, 0}, {10, 0, 0}});
    outer.polygon({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    outer.circle({1, 1, 0}, 2, {0, 1, 0});
    ZoDrawImagePlacement placement;
    placement.position = {3, 4, 0};
    placement.xOffset = 50;
    placement.yOffset = -25;
    // 4 by 2 pixels with three samples each need 24 samples, all of them 7 here.
    outer.image(pngfixture::writePng(pngfixture::PngImage::rgb(4, 2, std::vector<std::uint16_t>(24, 7))), placement);
    outer.transform({0, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}).graphics().line({0, 0, 0}, {1, 1, 1});
    // The casts walk the enumerators by number, so a kind added beyond 4 is not covered until this
    // bound grows.
    for (int kind = 0; kind < 5; ++kind) {
        outer.positionTransform(static_cast<ZoDrawPosition>(kind), {10, 20, 0}).graphics().circle({0, 0, 0}, 1);
        outer.scaleTransform(static_cast<ZoDrawScale>(kind), {2, 2, 2}).graphics().circle({0, 0, 0}, 1);
    }
    for (int kind = 0; kind < 3; ++kind)
        outer.rotateTransform(static_cast<ZoDrawOrientation>(kind), 0.5).graphics().line({0, 0, 0}, {1, 0, 0});
    // Each line type gets a graphics of its own, so no setting replaces another.
    for (const ZoDrawLineType type : zotest::kEveryLineType) outer.graphics().lineType(type).line({0, 0, 0}, {1, 0, 0});
    outer.graphics().graphics().graphics();
    return document;
}

ZoDrawDocument extremeNumbers() {
    const double tiny = std::numeric_limits<double>::denorm_min();
    const double huge = std::numeric_limits<double>::max();
    ZoDrawDocument document;
    ZoDrawGraphics& g = document.graphics();
    g.id("extremes");  // an empty id is legal, but check warns that a pick cannot tell it apart
    // Covers negative zero, the smallest subnormal, the largest finite double and the smallest
    // normal one.
    g.line({-0.0, tiny, -huge}, {huge, -tiny, 2.2250738585072014e-308});
    // The radius is 2^53 + 1, which no double holds; the literal becomes 9007199254740992 before
    // the writer sees it.
    g.circle({0.1, 1.0 / 3.0, 1e23}, 9007199254740993.0, {-0.0, 0, 1});
    g.rotateTransform(ZoDrawOrientation::ZAxis, -tiny, {1e-310, -1e300, 0}).graphics();
    return document;
}

TEST(DocumentWriterCheck, WrittenDocumentsHaveNothingToReport) {
    std::string ids;
    for (std::uint32_t c = 0x20; c < 0x100; ++c) {
        if (c < 0x80) {
            ids.push_back(static_cast<char>(c));
        } else {
            // Code points from 0x80 up take two bytes in UTF-8: 0xE9 gives 0xC3 and then 0xA9.
            ids.push_back(static_cast<char>(0xC0 | (c >> 6)));
            ids.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    ZoDrawDocument manyIds;
    // The inner id holds U+10FFFF, the last code point, then U+FFFD and U+20AC, which covers the
    // four-byte and three-byte forms.
    manyIds.graphics().id(ids).graphics().id("\xF4\x8F\xBF\xBF \xEF\xBF\xBD \xE2\x82\xAC").line({0, 0, 0}, {1, 0, 0});

    // Longer than libxml2's lookup limit of 10,000,000 bytes, with a long
    // start tag last.
    ZoDrawDocument large;
    // Neither id reaches the limit alone; together they put 12,000,000 bytes ahead of the last
    // start tag.
    large.graphics().id(std::string(6000000, 'a')).graphics().id(std::string(6000000, 'b'));
    large.graphics().id(std::string(5000, 'x')).line({7, 0, 0}, {8, 0, 0});

    const std::vector<std::pair<const char*, std::string>> documents = {
        {"every element", everyElement().text()},
        {"extreme numbers", extremeNumbers().text()},
        {"every printable id character", manyIds.text()},
        {"an empty document", ZoDrawDocument().text()},
        {"a document of more than 10,000,000 bytes", large.text()},
    };
    for (const auto& [name, text] : documents) {
        SCOPED_TRACE(name);
        const zotool::ToolResult result = zotool::runZodraw({"check", zotool::writeScratch(".xml", text)});
        // The message is cut to 2000 characters because the large document would otherwise flood
        // the test log.
        EXPECT_EQ(result.status, 0) << text.substr(0, 2000);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "zodraw: check: 1 file, no problems\n");  // the summary alone
    }
}

}  // namespace
