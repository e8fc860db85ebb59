// The document writer: its text, its refusals, and the limits it keeps
// documents within. (document_writer_roundtrip_test.cpp draws what it writes.)
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "writer/ZoDrawDocument.h"
#include "support/draw_helpers.h"
#include "support/png_writer.h"

namespace {

// Writes one small document and compares text(), the stream operator and storeIn with the same
// literal. The calls set colour, id, weight, fill and then the line type, while the text has id,
// colour, line type, weight, fill: the order of the attributes does not follow the order of the
// calls.
TEST(DocumentWriter, WritesOneElementPerLineInEveryOutputForm) {
    ZoDrawDocument document;
    document.cursor("select");
    ZoDrawGraphics& wall = document.graphics();
    wall.color({0xC0, 0x40, 0x00}).id("wall\t12").lineWeight(50).filled(false);
    wall.line({0, 0, 0}, {10, 0.5, -0.0});
    wall.lineType(ZoDrawLineType::Solid6PixelsBlank6Pixels);  // after its content: still on the element
    wall.positionTransform(ZoDrawPosition::WorldWithScreenOffset, {1e-300, 2, 3}).graphics().polygon(
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    // The tab comes out as &#9; because an XML parser turns a raw tab in an attribute into a
    // space. The negative zero keeps its sign, as -0.
    const std::string expected =
        "<drawable cursor=\"select\">\n"
        "  <graphics id=\"wall&#9;12\" color=\"#C04000\" linetype=\"Solid_6_Pixels_Blank_6_Pixels\""
        " lineweight=\"50\" filled=\"false\">\n"
        "    <line start=\"0,0,0\" end=\"10,0.5,-0\"/>\n"
        "    <positionTransform type=\"WorldWithScreenOffset\" offset=\"1e-300,2,3\">\n"
        "      <graphics>\n"
        "        <polyline isClosed=\"true\">\n"
        "          <vertices>\n"
        "            <vertex>0,0,0</vertex>\n"
        "            <vertex>1,0,0</vertex>\n"
        "            <vertex>1,1,0</vertex>\n"
        "          </vertices>\n"
        "        </polyline>\n"
        "      </graphics>\n"
        "    </positionTransform>\n"
        "  </graphics>\n"
        "</drawable>\n";
    EXPECT_EQ(document.text(), expected);
    std::ostringstream stream;
    stream << document;
    EXPECT_EQ(stream.str(), expected);
    ZoGiXmlDrawStream drawable;
    document.storeIn(drawable);
    EXPECT_EQ(drawable.xmlString(), expected);

    // A document without cursor or content is a single empty element, still followed by a newline.
    EXPECT_EQ(ZoDrawDocument().text(), "<drawable/>\n");
}

// The ids hold characters that a parser would normalise or misread if they were written raw, and
// texts that look escaped already. The empty id must get a marker too, and so must return an empty
// string instead of null.
TEST(DocumentWriter, IdsThatHandEscapingLosesComeBackAsWritten) {
    const std::vector<std::string> ids = {"wall\t12", "line1\nline2", "a\r\nb",  "R&D",     "&#38;",
                                          "&amp;",    "<a href='x'>\"q\"</a>", " lead", "trail ", ""};
    ZoDrawDocument document;
    for (const std::string& id : ids) document.graphics().id(id).line({0, 0, 0}, {1, 0, 0});
    ZoGiXmlDrawStream drawable;
    document.storeIn(drawable);
    // A draw fills the table of ids, so one must run before the queries below; the trace text
    // itself is not needed.
    zorecord::trace(drawable);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const char* id = drawable.getIdNameByGsMarker(static_cast<std::int64_t>(i + 1));
        ASSERT_NE(id, nullptr) << ids[i];
        EXPECT_EQ(std::string(id), ids[i]);
    }
}

TEST(DocumentWriter, NumbersAreTheSameTextInACommaLocale) {
    const auto write = [] {
        ZoDrawDocument document;
        document.graphics().circle({0.5, -1.25, 1e21}, 2.5e-7);
        return document.text();
    };
    const std::string inC = write();
    EXPECT_NE(inC.find("center=\"0.5,-1.25,1e+21\" radius=\"2.5e-07\""), std::string::npos) << inC;
    // Copied at once, because a later setlocale call may overwrite the text that this one
    // returned.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    bool comma = false;
    // The name of a German locale differs between systems, and a name that is accepted may still
    // lack the comma, so the decimal point is checked as well.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "German_Germany.1252"}) {
        if (std::setlocale(LC_ALL, name) != nullptr && *std::localeconv()->decimal_point == ',') {
            comma = true;
            break;
        }
    }
    if (!comma) {
        // The loop may have set a locale that has no comma, so the old one is put back on this way
        // out too.
        std::setlocale(LC_ALL, previous.c_str());
        GTEST_SKIP() << "no locale with a decimal comma";
    }
    const std::string inGerman = write();
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(inGerman, inC);
}

TEST(DocumentWriter, AnImageIsItsPngFileAtItsOwnSize) {
    const auto image = pngfixture::PngImage::rgba(3, 2, pngfixture::noiseSamples(3, 2, PNG_COLOR_TYPE_RGBA, 8));
    ZoDrawImagePlacement placement;
    placement.position = {5, 6, 0};
    placement.xOffset = 50;
    ZoDrawDocument document;
    document.graphics().image(pngfixture::writePng(image), placement);
    ZoGiXmlDrawStream drawable;
    document.storeIn(drawable);
    zorecord::RecordingHost host;
    zorecord::trace(drawable, host);
    // Three pushes, the image and three pops. The graphics element has no attributes and so adds
    // no line.
    ASSERT_EQ(host.lines().size(), 7u) << document.text();
    EXPECT_EQ(host.lines()[0], "pushPositionTransform 0 5 6 0");
    // The scale is the picture's own size in pixels, 3 by 2.
    EXPECT_EQ(host.lines()[2], "pushScaleTransform2d 2 3 2");
    EXPECT_EQ(host.lines()[3].rfind("drawImage 3 2 ", 0), 0u);
    ASSERT_EQ(host.images().size(), 1u);
    const pngfixture::Bytes bgra = pngfixture::expectedBgra(image);
    EXPECT_EQ(std::memcmp(host.images()[0].data(), bgra.data(), bgra.size()), 0);
}

// Elements nested to the parser's limit draw; one level more is refused.
TEST(DocumentWriter, NestingStopsAtTheLevelsADrawingReads) {
    ZoDrawDocument document;
    ZoDrawGraphics* graphics = &document.graphics();  // level 2
    // 254 nested elements take the pointer from level 2 to level 256.
    for (int level = 3; level <= 256; ++level) graphics = &graphics->graphics();
    graphics->line({1, 2, 3}, {4, 5, 6});  // level 257
    // The first call lands on level 257, which is still allowed, and the second asks for 258. An
    // element without attributes or content adds no line to the trace checked below.
    EXPECT_THROW(graphics->graphics().graphics(), ZoDrawWriteError);
    EXPECT_THROW(graphics->polyline({{0, 0, 0}, {1, 1, 1}}), ZoDrawWriteError);  // its vertex would be at 259
    const std::vector<std::string> lines = zotest::drawLines(document.text());
    EXPECT_EQ(lines, std::vector<std::string>{"drawPolyline 2 1 2 3 4 5 6"});
}

// libxml2 stops on a long start tag near the end of a text of more than
// 10,000,000 bytes; the writer keeps every element out of that stretch.
// (document_writer_check_test.cpp has zodraw check read such a document.)
TEST(DocumentWriter, ADocumentOfMoreThanTenMegabytesDrawsToItsLastElement) {
    ZoDrawDocument document;
    // Each id is short enough for the writer to accept; only the two together take the text past
    // 10,000,000 bytes.
    document.graphics().id(std::string(6000000, 'a')).graphics().id(std::string(6000000, 'b'));
    // The long id makes a start tag of more than 5000 bytes close to the end of the text.
    document.graphics().id(std::string(5000, 'x')).line({7, 0, 0}, {8, 0, 0});
    const std::string text = document.text();
    ASSERT_GT(text.size(), 10000000u);
    const std::vector<std::string> lines = zotest::drawLines(text);
    ASSERT_FALSE(lines.empty());
    // The last line is the marker going back to 0, so the polyline is the one before it.
    EXPECT_EQ(lines[lines.size() - 2], "drawPolyline 2 7 0 0 8 0 0");
}

// ---------------------------------------------------------------------------
// Refusals.

struct Refusal {
    const char* name;
    // Takes the document as well as the graphics element, because the cursor is set on the
    // document.
    std::function<void(ZoDrawDocument&, ZoDrawGraphics&)> call;
    const char* element;
    // Empty when the refused value does not belong to an attribute, such as the text of a vertex.
    const char* attribute;
    // A std::string, since the value may hold a zero byte, where a C string would end.
    std::string value;
};

pngfixture::Bytes smallPng() {
    return pngfixture::writePng(pngfixture::PngImage::rgb(2, 2, pngfixture::noiseSamples(2, 2, PNG_COLOR_TYPE_RGB, 8)));
}

// A refused call must throw an error that names the element, the attribute and the value, and must
// leave the document's text as it was.
TEST(DocumentWriter, RefusesWhatADrawingWouldSkipOrMisreadAndKeepsTheDocument) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const ZoDrawImagePlacement at;
    pngfixture::Bytes cut = smallPng();
    // The IEND chunk that ends a PNG file is 12 bytes long, so taking off 20 also cuts into the
    // chunk before it.
    cut.resize(cut.size() - 20);
    // 9,000,001 bytes is still within libxml2's 10,000,000 for one value, so the writer's own
    // bound is the stricter one.
    const std::string longId(9000001, 'a');
    // Only 1,800,001 bytes before escaping, so this is refused because the bound counts the
    // escaped text.
    const std::string longAmpersands(1800001, '&');  // 9,000,005 bytes as "&amp;"
    // A point is reported whole, as "nan,0,0", even if just one coordinate is refused, and a
    // polygon is reported as the polyline element it is written as. The lambdas with the long ids
    // capture them by reference, so they must not outlive this function.
    const Refusal refusals[] = {
        {"a control byte", [](auto&, auto& g) { g.id("nul\x01"); }, "graphics", "id", "nul\x01"},
        {"a zero byte", [](auto&, auto& g) { g.id(std::string("a\0b", 3)); }, "graphics", "id", std::string("a\0b", 3)},
        {"a vertical tab", [](auto&, auto& g) { g.id("\x0B"); }, "graphics", "id", "\x0B"},
        {"a control byte in the cursor", [](auto& d, auto&) { d.cursor("\x1F"); }, "drawable", "cursor", "\x1F"},
        {"a cut-off sequence", [](auto&, auto& g) { g.id("ab\xC3"); }, "graphics", "id", "ab\xC3"},
        {"a stray continuation byte", [](auto&, auto& g) { g.id("\x80"); }, "graphics", "id", "\x80"},
        {"an overlong form", [](auto&, auto& g) { g.id("\xC0\xAF"); }, "graphics", "id", "\xC0\xAF"},
        {"an overlong three-byte form", [](auto&, auto& g) { g.id("\xE0\x80\xAF"); }, "graphics", "id", "\xE0\x80\xAF"},
        {"a surrogate", [](auto&, auto& g) { g.id("\xED\xA0\x80"); }, "graphics", "id", "\xED\xA0\x80"},
        {"beyond U+10FFFF", [](auto&, auto& g) { g.id("\xF4\x90\x80\x80"); }, "graphics", "id", "\xF4\x90\x80\x80"},
        {"U+FFFE", [](auto&, auto& g) { g.id("\xEF\xBF\xBE"); }, "graphics", "id", "\xEF\xBF\xBE"},
        {"U+FFFF", [](auto&, auto& g) { g.id("\xEF\xBF\xBF"); }, "graphics", "id", "\xEF\xBF\xBF"},
        {"an id too long", [&](auto&, auto& g) { g.id(longId); }, "graphics", "id", longId},
        {"an id too long once escaped", [&](auto&, auto& g) { g.id(longAmpersands); }, "graphics", "id",
         longAmpersands},
        {"NaN in a point", [=](auto&, auto& g) { g.line({nan, 0, 0}, {1, 1, 1}); }, "line", "start", "nan,0,0"},
        {"infinity in a point", [=](auto&, auto& g) { g.line({0, 0, 0}, {1, -inf, 1}); }, "line", "end", "1,-inf,1"},
        {"an infinite radius", [=](auto&, auto& g) { g.circle({0, 0, 0}, inf); }, "circle", "radius", "inf"},
        {"a NaN normal", [=](auto&, auto& g) { g.circle({0, 0, 0}, 1, {0, 0, nan}); }, "circle", "normal", "0,0,nan"},
        {"a NaN vertex", [=](auto&, auto& g) { g.polyline({{0, 0, 0}, {0, nan, 0}}); }, "vertex", "", "0,nan,0"},
        {"a polyline of one point", [](auto&, auto& g) { g.polyline({{0, 0, 0}}); }, "polyline", "", "1 points"},
        {"a polygon of two points", [](auto&, auto& g) { g.polygon({{0, 0, 0}, {1, 0, 0}}); }, "polyline", "isClosed",
         "2 points"},
        {"an infinite matrix axis", [=](auto&, auto& g) { g.transform({0, 0, 0}, {1, 0, 0}, {0, inf, 0}, {0, 0, 1}); },
         "yAxis", "", "0,inf,0"},
        {"a NaN angle", [=](auto&, auto& g) { g.rotateTransform(ZoDrawOrientation::ZAxis, nan); }, "rotateTransform",
         "angle", "nan"},
        {"a line type outside the enum", [](auto&, auto& g) { g.lineType(static_cast<ZoDrawLineType>(17)); },
         "graphics", "linetype", "17"},
        {"a position kind outside the enum",
         [](auto&, auto& g) { g.positionTransform(static_cast<ZoDrawPosition>(5), {0, 0, 0}); }, "positionTransform",
         "type", "5"},
        {"a scale kind outside the enum",
         [](auto&, auto& g) { g.scaleTransform(static_cast<ZoDrawScale>(-1), {1, 1, 1}); }, "scaleTransform", "type",
         "-1"},
        {"an orientation kind outside the enum",
         [](auto&, auto& g) { g.rotateTransform(static_cast<ZoDrawOrientation>(3), 1); }, "rotateTransform", "type",
         "3"},
        {"image data that is not PNG",
         [=](auto&, auto& g) { g.image(std::vector<unsigned char>{'B', 'M', 0}, at); }, "image", "", "3 bytes"},
        {"a PNG file cut off", [=](auto&, auto& g) { g.image(cut, at); }, "image", "",
         std::to_string(cut.size()) + " bytes"},
        {"a PNG file too wide", [=](auto&, auto& g) { g.image(pngfixture::pngHeader(1000001, 1), at); }, "image",
         "srcWidth", "1000001"},
        {"a NaN image offset",
         [=](auto&, auto& g) {
             ZoDrawImagePlacement placement;
             // The one refused field beside a complete PNG file, so the error has to name this
             // attribute.
             placement.yOffset = nan;
             g.image(smallPng(), placement);
         },
         "image", "yOffset", "nan"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        ZoDrawDocument document;
        ZoDrawGraphics& graphics = document.graphics();
        graphics.id("kept").line({0, 0, 0}, {1, 0, 0});
        const std::string before = document.text();
        try {
            r.call(document, graphics);
            ADD_FAILURE() << "not refused";
        } catch (const ZoDrawWriteError& error) {
            EXPECT_STREQ(error.element(), r.element);
            EXPECT_STREQ(error.attribute(), r.attribute);
            // The length is needed for a value with a zero byte: "a\0b" is three bytes, but a C
            // string would stop after one.
            EXPECT_EQ(std::string(error.value(), error.valueLength()), r.value);
            const std::string what = error.what();
            EXPECT_NE(what.find(std::string("element '") + r.element + "'"), std::string::npos) << what;
            // With an empty attribute there is no name to look for, and the message is checked for
            // the element alone.
            if (*r.attribute != '\0') {
                EXPECT_NE(what.find(std::string("attribute '") + r.attribute + "'"), std::string::npos) << what;
            }
            EXPECT_LT(what.size(), 400u) << "a long value is shortened";
        }
        // For the polyline with a NaN vertex this also means that no part of the element stays
        // behind.
        EXPECT_EQ(document.text(), before);
    }
}

// The error is caught as std::invalid_argument, so code that knows only the standard type can
// handle it. A copy must give the same message and the same value as the error it was made from.
TEST(DocumentWriter, AnErrorIsAnInvalidArgumentThatCopies) {
    ZoDrawDocument document;
    try {
        document.graphics().id("\x02");
        FAIL() << "not refused";
    } catch (const std::invalid_argument& error) {
        // Null if some other kind of std::invalid_argument was thrown.
        const auto* writeError = dynamic_cast<const ZoDrawWriteError*>(&error);
        ASSERT_NE(writeError, nullptr);
        const ZoDrawWriteError copy = *writeError;
        EXPECT_STREQ(copy.what(), error.what());
        EXPECT_STREQ(copy.value(), "\x02");
        // The message shows the control byte as the four characters \x02, while value() returns
        // the raw byte.
        EXPECT_NE(std::string(error.what()).find("\\x02"), std::string::npos) << error.what();
    }
}

}  // namespace
