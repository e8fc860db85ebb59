// zodraw render and encode-image, run as a user runs them; images are
// checked by probing pixels, not by hashes that change with cairo's version.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "support/png_writer.h"
#include "zodraw/tool_runner.h"

using zotool::Picture;
using zotool::Rgba;
using zotool::runZodraw;
using zotool::scratchPath;
using zotool::writeScratch;

namespace {

// Documents drawn inside a light frame from (0, 0) to (100, 100), rendered at
// 220 x 220 pixels: with the margin of 5% (11 pixels) on every side, world
// (x, y) lands on pixel (11 + 1.98 x, 209 - 1.98 y), y pointing up.
int px(double x) { return static_cast<int>(std::floor(11.0 + 1.98 * x)); }
int py(double y) { return static_cast<int>(std::floor(209.0 - 1.98 * y)); }

std::string square(double x0, double y0, double x1, double y1) {
    auto v = [](double x, double y) {
        return "<vertex>" + std::to_string(x) + "," + std::to_string(y) + ",0</vertex>";
    };
    return "<polyline isClosed='true'><vertices>" + v(x0, y0) + v(x1, y0) + v(x1, y1) + v(x0, y1) +
           "</vertices></polyline>";
}

std::string framed(const std::string& body) {
    return "<drawable><graphics color='#E0E0E0'>" + square(0, 0, 100, 100) + "</graphics>" + body + "</drawable>";
}

bool isBackground(const Rgba& p) { return p.red > 240 && p.green > 240 && p.blue > 240; }
bool isColour(const Rgba& p, int r, int g, int b, int tolerance = 30) {
    return std::abs(p.red - r) <= tolerance && std::abs(p.green - g) <= tolerance && std::abs(p.blue - b) <= tolerance;
}
std::string describe(const Rgba& p) {
    return "(" + std::to_string(p.red) + ", " + std::to_string(p.green) + ", " + std::to_string(p.blue) + ", " +
           std::to_string(p.alpha) + ")";
}

Picture render(const std::string& document, std::vector<std::string> options = {"-w", "220", "-h", "220"}) {
    const std::string in = writeScratch(".xml", document), out = scratchPath(".png");
    std::vector<std::string> args = {"render", in, "-o", out};
    args.insert(args.end(), options.begin(), options.end());
    const zotool::ToolResult result = runZodraw(args);
    EXPECT_EQ(result.status, 0) << result.err;
    Picture picture(out);
    EXPECT_TRUE(picture.valid());
    std::remove(out.c_str());
    return picture;
}

}  // namespace

TEST(Render, RedHorizontalLineCrossesTheMiddleRow) {
    const Picture p = render(
        "<drawable><graphics color='#FF0000' lineweight='100'><line start='0,0,0' end='100,0,0'/></graphics></drawable>",
        {"-w", "200", "-h", "100"});
    ASSERT_EQ(p.width(), 200);
    ASSERT_EQ(p.height(), 100);
    for (int x = 8; x < 192; ++x) EXPECT_TRUE(isColour(p.at(x, 50), 255, 0, 0, 5)) << x << " " << describe(p.at(x, 50));
    // The margin, and the rows above and below the 3.8-pixel line, stay white.
    EXPECT_TRUE(isBackground(p.at(2, 50)));
    EXPECT_TRUE(isBackground(p.at(100, 44)));
    EXPECT_TRUE(isBackground(p.at(100, 56)));
}

TEST(Render, SizeFollowsTheDrawingUnlessGiven) {
    const std::string wide = "<drawable><graphics><line start='0,0,0' end='100,50,0'/></graphics></drawable>";
    // 800 wide by default; 40-pixel margins around 720 x 360.
    Picture p = render(wide, {});
    EXPECT_EQ(p.width(), 800);
    EXPECT_EQ(p.height(), 440);
    p = render(wide, {"-h", "100"});
    EXPECT_EQ(p.width(), 190);
    EXPECT_EQ(p.height(), 100);
}

TEST(Render, FarCoordinatesStillFit) {
    // A scale near the smallest doubles: the circle touches the margins.
    const Picture p = render("<drawable><graphics lineweight='50'><circle center='0,0,0' radius='1e300'/></graphics></drawable>",
                             {"-w", "200", "-h", "200"});
    EXPECT_FALSE(isBackground(p.at(100, 10)));
    EXPECT_FALSE(isBackground(p.at(10, 100)));
    EXPECT_TRUE(isBackground(p.at(100, 100)));
    EXPECT_TRUE(isBackground(p.at(100, 4)));
}

TEST(Render, EmptyDocumentIsBlankAndSaysSo) {
    for (const std::string document : {"", "<drawable/>", "<drawable><lien/></drawable>", "<drawable><graphics>"}) {
        const std::string in = writeScratch(".xml", document), out = scratchPath(".png");
        const zotool::ToolResult result = runZodraw({"render", in, "-o", out});
        EXPECT_EQ(result.status, 0) << document;
        EXPECT_NE(result.err.find("zodraw: warning:"), std::string::npos) << document;
        EXPECT_NE(result.err.find("blank"), std::string::npos) << document;
        const Picture p(out);
        ASSERT_TRUE(p.valid());
        EXPECT_EQ(p.width(), 800);
        EXPECT_EQ(p.height(), 600);
        for (int y = 0; y < p.height(); y += 37)
            for (int x = 0; x < p.width(); x += 41) ASSERT_TRUE(isBackground(p.at(x, y)));
    }
}

TEST(Render, FillModeOneFillsAndTwoOutlines) {
    const Picture p = render(framed("<graphics color='#0000FF' filled='true'>" + square(20, 20, 40, 40) +
                                    "<circle center='30,70,0' radius='10'/></graphics>"
                                    "<graphics color='#00C000' lineweight='100'>" + square(60, 20, 80, 40) +
                                    "<circle center='70,70,0' radius='10'/></graphics>"));
    EXPECT_TRUE(isColour(p.at(px(30), py(30)), 0, 0, 255, 5)) << describe(p.at(px(30), py(30)));
    EXPECT_TRUE(isColour(p.at(px(30), py(70)), 0, 0, 255, 5));
    EXPECT_TRUE(isBackground(p.at(px(70), py(30)))) << describe(p.at(px(70), py(30)));
    EXPECT_TRUE(isBackground(p.at(px(70), py(70))));
    // The outline itself: the square's left edge and the circle's top.
    EXPECT_TRUE(isColour(p.at(px(60), py(30)), 0, 192, 0)) << describe(p.at(px(60), py(30)));
    EXPECT_TRUE(isColour(p.at(px(70), py(80)), 0, 192, 0)) << describe(p.at(px(70), py(80)));
}

TEST(Render, LineTypesDrawDashPatterns) {
    struct Case {
        const char* lineType;
        bool gaps;
    };
    const Case cases[] = {{"Dashed", true},         {"Dotted", true}, {"Solid_6_Pixels_Blank_6_Pixels", true},
                          {"LineTypeSolid", false}, {"dashed", false}};  // an unknown name draws solid
    for (const Case& c : cases) {
        const Picture p = render(framed(std::string("<graphics color='#FF0000' lineweight='50' linetype='") +
                                        c.lineType + "'><line start='10,50.2,0' end='90,50.2,0'/></graphics>"));
        int gaps = 0, drawn = 0;
        bool inGap = false;
        for (int x = px(15); x < px(85); ++x) {
            const bool background = isBackground(p.at(x, py(50.2)));
            drawn += background ? 0 : 1;
            if (background && !inGap) ++gaps;
            inGap = background;
        }
        EXPECT_GT(drawn, 0) << c.lineType;
        if (c.gaps)
            EXPECT_GE(gaps, 5) << c.lineType;
        else
            EXPECT_EQ(gaps, 0) << c.lineType;
    }
}

TEST(Render, LineWeightIsHundredthsOfAMillimetreAt96Dpi) {
    struct Case {
        int weight;
        int low, high;  // rows the line covers at one column
    };
    // 211 / 100 mm at 96 dpi is 7.97 pixels; 0 is the thinnest line, 1 pixel.
    const Case cases[] = {{211, 7, 9}, {106, 3, 5}, {0, 1, 2}};
    for (const Case& c : cases) {
        const Picture p = render(framed("<graphics color='#FF0000' lineweight='" + std::to_string(c.weight) +
                                        "'><line start='10,50,0' end='90,50,0'/></graphics>"));
        int rows = 0;
        for (int y = py(50) - 15; y < py(50) + 15; ++y) rows += isBackground(p.at(px(50), y)) ? 0 : 1;
        EXPECT_GE(rows, c.low) << c.weight;
        EXPECT_LE(rows, c.high) << c.weight;
    }
}

TEST(Render, TransformedElementLandsWhereItsTransformSendsIt) {
    struct Case {
        const char* name;
        std::string body;
        double insideX, insideY;  // the transformed square's centre
        double awayX, awayY;      // where it would be without (or with the opposite) transform
    };
    const std::string marked = "<graphics color='#FF00FF' filled='true'>";
    const Case cases[] = {
        // Axes x -> (0, 1), y -> (-1, 0), origin (50, 50): a quarter turn and a shift.
        {"matrix",
         "<graphics><transform><matrix><origin>50,50,0</origin><xAxis>0,1,0</xAxis><yAxis>-1,0,0</yAxis>"
         "<zAxis>0,0,1</zAxis></matrix>" + marked + square(15, 15, 25, 25) + "</graphics></transform></graphics>",
         30, 70, 20, 20},
        {"positionTransform World",
         "<graphics><positionTransform type='World' offset='30,40,0'>" + marked + square(0, 0, 10, 10) +
             "</graphics></positionTransform></graphics>",
         35, 45, 5, 5},
        {"scaleTransform World",
         "<graphics><scaleTransform type='World' extents='3,3,1'>" + marked + square(5, 5, 10, 10) +
             "</graphics></scaleTransform></graphics>",
         22.5, 22.5, 7.5, 7.5},
        // A quarter turn anticlockwise (radians) about the moved origin.
        {"rotateTransform",
         "<graphics><positionTransform type='World' offset='50,50,0'><graphics><rotateTransform type='World' "
         "angle='1.5707963267948966'>" + marked + square(15, -5, 25, 5) +
             "</graphics></rotateTransform></graphics></positionTransform></graphics>",
         50, 70, 50, 30},
    };
    for (const Case& c : cases) {
        const Picture p = render(framed(c.body));
        EXPECT_TRUE(isColour(p.at(px(c.insideX), py(c.insideY)), 255, 0, 255, 5))
            << c.name << " " << describe(p.at(px(c.insideX), py(c.insideY)));
        EXPECT_TRUE(isBackground(p.at(px(c.awayX), py(c.awayY)))) << c.name;
    }
}

TEST(Render, CirclesAreSeenAlongZ) {
    // Upright (normal along z) a circle shows round; with its normal along y
    // it is seen edge-on, as a line through its centre.
    Picture p = render(framed("<graphics color='#0000FF' lineweight='50'><circle center='50,50,0' radius='30'/></graphics>"));
    EXPECT_FALSE(isBackground(p.at(px(50), py(80))));
    EXPECT_TRUE(isBackground(p.at(px(35), py(50))));
    p = render(framed("<graphics color='#0000FF' lineweight='50'>"
                      "<circle center='50,50,0' radius='30' normal='0,1,0'/></graphics>"));
    EXPECT_TRUE(isBackground(p.at(px(50), py(80))));
    EXPECT_FALSE(isBackground(p.at(px(35), py(50))));
    EXPECT_FALSE(isBackground(p.at(px(75), py(50))));
    EXPECT_TRUE(isBackground(p.at(px(85), py(50))));
}

TEST(Render, ThreeDimensionalViewIsIsometric) {
    // A line along z is a point seen from above, and upright in the
    // isometric view from (1, -1, 1).
    const std::string up = "<drawable><graphics color='#FF0000' lineweight='100'><line start='0,0,0' end='0,0,100'/></graphics></drawable>";
    const Picture flat = render(up, {"-w", "200", "-h", "200"});
    const Picture iso = render(up, {"-w", "200", "-h", "200", "--3d"});
    for (int y : {30, 100, 170}) {
        EXPECT_TRUE(isBackground(flat.at(100, y))) << y;
        EXPECT_TRUE(isColour(iso.at(100, y), 255, 0, 0, 5)) << y << " " << describe(iso.at(100, y));
    }
}

namespace {

// 4 x 2 pixels: red, green, blue, half-transparent red; black, yellow, cyan, white.
pngfixture::Bytes testPng() {
    return pngfixture::writePng(pngfixture::PngImage::rgba(
        4, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 0, 0, 128,
               0, 0, 0, 255, 255, 255, 0, 255, 0, 255, 255, 255, 255, 255, 255, 255}));
}

std::string imageElement(const std::string& extraOptions = "") {
    const pngfixture::Bytes png = testPng();
    const std::string path = writeScratch(".png", std::string(png.begin(), png.end()));
    std::vector<std::string> args = {"encode-image", "--position", "50,50,0", path};
    const zotool::ToolResult result = runZodraw(args);
    EXPECT_EQ(result.status, 0) << result.err;
    std::string element = result.out;
    if (!extraOptions.empty()) element.insert(element.find("uDir"), extraOptions + " ");
    return element;
}

}  // namespace

TEST(Render, ImagePixelsAppearAtTheirSize) {
    struct Case {
        const char* offsets;
        int left, top;  // pixel of the image's top-left corner
    };
    // The anchor (50, 50) is pixel (110, 110); xOffset and yOffset place it
    // in the image, in percent from the top-left corner.
    const Case cases[] = {{"", 110, 110}, {"xOffset='100' yOffset='100'", 106, 108}, {"xOffset='50' yOffset='50'", 108, 109}};
    const Rgba expected[2][4] = {{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 127, 127, 255}},
                                 {{0, 0, 0, 255}, {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 255, 255, 255}}};
    for (const Case& c : cases) {
        const Picture p = render(framed("<graphics>" + imageElement(c.offsets) + "</graphics>"));
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 4; ++column) {
                const Rgba& e = expected[row][column];
                const Rgba got = p.at(c.left + column, c.top + row);
                EXPECT_TRUE(isColour(got, e.red, e.green, e.blue, 2))
                    << c.offsets << " pixel " << column << "," << row << " " << describe(got);
            }
        EXPECT_TRUE(isBackground(p.at(c.left - 1, c.top)));
        EXPECT_TRUE(isBackground(p.at(c.left + 4, c.top)));
        EXPECT_TRUE(isBackground(p.at(c.left + 1, c.top + 2)));
    }
}

TEST(Render, BackgroundOption) {
    const std::string doc = framed("");
    EXPECT_TRUE(isColour(render(doc, {"-w", "220", "-h", "220", "-b", "#000000"}).at(3, 3), 0, 0, 0, 0));
    EXPECT_TRUE(isColour(render(doc, {"-w", "220", "-h", "220", "--background=#0080ff"}).at(3, 3), 0, 128, 255, 1));
    EXPECT_EQ(render(doc, {"-w", "220", "-h", "220", "-b", "none"}).at(3, 3).alpha, 0);
}

TEST(Render, VectorOutputIsByteStable) {
    const std::string in = writeScratch(".xml", framed("<graphics color='#FF0000' linetype='Dashed'>"
                                                       "<line start='10,10,0' end='90,90,0'/>" +
                                                       imageElement() + "</graphics>"));
    for (const std::string format : {"svg", "pdf"}) {
        std::string outputs[2];
        for (std::string& output : outputs) {
            const std::string out = scratchPath("." + format);
            const zotool::ToolResult result = runZodraw({"render", in, "-o", out});
            ASSERT_EQ(result.status, 0) << result.err;
            output = zotool::readFile(out);
            std::remove(out.c_str());
        }
        EXPECT_EQ(outputs[0], outputs[1]) << format;
        EXPECT_NE(outputs[0].find(format == "svg" ? "<svg" : "%PDF"), std::string::npos);
    }
    // Standard output, with the format named.
    const zotool::ToolResult svg = runZodraw({"render", "-f", "svg", "-"}, framed(""));
    EXPECT_EQ(svg.status, 0);
    EXPECT_NE(svg.out.find("<svg"), std::string::npos);
}

TEST(Render, ReadsStandardInput) {
    const std::string out = scratchPath(".png");
    const zotool::ToolResult result = runZodraw({"render", "-o", out, "-w", "220", "-h", "220"},
                                                framed("<graphics color='#0000FF' filled='true'>" + square(20, 20, 40, 40) +
                                                       "</graphics>"));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(isColour(Picture(out).at(px(30), py(30)), 0, 0, 255, 5));
}

TEST(Render, UsageErrorsAndFailures) {
    const std::string in = writeScratch(".xml", framed("")), png = scratchPath(".png");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {{"render", in, "-o", png, "-w", "0"}, 2, "--width"},
        {{"render", in, "-o", png, "--height", "tall"}, 2, "--height"},
        {{"render", in, "-o", png, "--bogus"}, 2, "unknown option"},
        {{"render", in, "-o", scratchPath(".jpg")}, 2, "format"},
        {{"render", in, "-o", png, "-f", "gif"}, 2, "format"},
        {{"render", in, "-o", png, "-b", "chartreuse-ish"}, 2, "background"},
        {{"render", in, png}, 2, "more than one FILE"},
        {{"render", in, "-o", png, "-w", "40000"}, 1, "32767"},
        {{"render", scratchPath(".missing.xml"), "-o", png}, 1, "cannot read"},
        {{"frobnicate"}, 2, "unknown command"},
    };
    for (const Case& c : cases) {
        const zotool::ToolResult result = runZodraw(c.args);
        EXPECT_EQ(result.status, c.status) << c.args.back() << ": " << result.err;
        EXPECT_EQ(result.err.rfind("zodraw: error: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    const zotool::ToolResult version = runZodraw({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("zodraw ") + ZODRAWSTREAM_VERSION_STRING + "\n");
}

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
    EXPECT_EQ(notPng.status, 1);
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
