// zodraw render, run as a user runs it; images are
// checked by probing pixels, not by hashes that change with cairo's version.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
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

// With --region, geometry reaching the largest doubles still crosses the
// image where it should, stroked or filled, in PNG as in SVG. (A line whose
// two ends both lie that far away is only as exact as its ends' doubles:
// 1e300 has no digits left for the image's few pixels, unless it is
// straight along an axis.)
TEST(Render, FarGeometryCrossesTheRegionShown) {
    const std::string document =
        "<drawable><graphics color='#0000FF' lineweight='50'>"
        "<line start='70,-1e300,0' end='70,1e300,0'/>"
        "<line start='0,0,0' end='1e300,1e300,0'/></graphics>"
        "<graphics color='#FF0000' filled='true'><polyline isClosed='true'><vertices>"
        "<vertex>-1e300,80,0</vertex><vertex>1e300,80,0</vertex><vertex>1e300,90,0</vertex><vertex>-1e300,90,0</vertex>"
        "</vertices></polyline><polyline isClosed='true'><vertices>"
        "<vertex>60,10,0</vertex><vertex>1e300,10,0</vertex><vertex>1e300,2e300,0</vertex>"
        "</vertices></polyline></graphics></drawable>";
    // World (x, y) is pixel (10 + 1.8 x, 190 - 1.8 y).
    const Picture p = render(document, {"-w", "200", "-h", "200", "--region", "0,0,100,100"});
    auto at = [&p](double x, double y) { return p.at(static_cast<int>(10 + 1.8 * x), static_cast<int>(190 - 1.8 * y)); };
    for (const double y : {5.0, 40.0, 95.0}) EXPECT_TRUE(isColour(at(70, y), 0, 0, 255, 60)) << y << describe(at(70, y));
    for (const double t : {10.0, 50.0, 75.0}) EXPECT_TRUE(isColour(at(t, t), 0, 0, 255, 60)) << t << describe(at(t, t));
    for (const double x : {1.0, 40.0, 99.0}) EXPECT_TRUE(isColour(at(x, 85), 255, 0, 0, 5)) << x << describe(at(x, 85));
    // The wedge from (60, 10) along y = 10 and up the line y = 2 x - 110.
    for (const auto& in : {std::pair<double, double>{90, 12}, {80, 45}, {99, 80}})
        EXPECT_TRUE(isColour(at(in.first, in.second), 255, 0, 0, 5)) << in.first << "," << in.second;
    for (const auto& away : {std::pair<double, double>{30, 60}, {90, 5}, {50, 95}, {75, 45}})
        EXPECT_TRUE(isBackground(at(away.first, away.second))) << away.first << "," << away.second;

    const zotool::ToolResult svg =
        runZodraw({"render", "-f", "svg", "-w", "200", "-h", "200", "--region", "0,0,100,100", "-"}, document);
    ASSERT_EQ(svg.status, 0);
    EXPECT_NE(svg.out.find("d=\"M136 65736 L136 -65336\""), std::string::npos) << svg.out;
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

// A hairline on a pixel boundary: smoothed, it is two grey rows; with
// --antialias none, one black row.
TEST(Render, AntialiasNoneKeepsHairlinesSharp) {
    // Through --region, world y = 50 is the boundary between rows 99 and 100.
    const std::string line = "<drawable><graphics color='#000000' lineweight='25'>"
                             "<line start='10,50,0' end='90,50,0'/></graphics></drawable>";
    const std::vector<std::string> view = {"-w", "200", "-h", "200", "--region", "0,0,100,100"};
    for (const std::string mode : {"default", "none"}) {
        std::vector<std::string> options = view;
        options.insert(options.end(), {"--antialias", mode});
        const Picture p = render(line, options);
        std::vector<int> darkness;  // per row at the middle column, 0 white to 255 black
        for (int y = 97; y <= 102; ++y) darkness.push_back(255 - p.at(100, y).red);
        if (mode == "default") {
            EXPECT_EQ(darkness, (std::vector<int>{0, 0, darkness[2], darkness[3], 0, 0}));
            EXPECT_GT(darkness[2], 80);
            EXPECT_LT(darkness[2], 180);
            EXPECT_GT(darkness[3], 80);
            EXPECT_LT(darkness[3], 180);
        } else {
            const int black = darkness[2] == 255 ? 2 : 3;
            std::vector<int> expected(6, 0);
            expected[black] = 255;
            EXPECT_EQ(darkness, expected);
        }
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

// An orientation inside a non-uniform scale turns the axes and keeps each
// one's own length: the 10 x 10 square stays 15 wide and 10 high.
TEST(Render, OrientationKeepsEachAxisLength) {
    for (const std::string type : {"World", "Screen", "ZAxis"}) {
        const Picture p = render(framed("<graphics><scaleTransform type='World' extents='1.5,1,1'><graphics>"
                                        "<rotateTransform type='" + type + "'>"
                                        "<graphics color='#FF00FF' filled='true'>" + square(10, 10, 20, 20) +
                                        "</graphics></rotateTransform></graphics></scaleTransform></graphics>"));
        struct Probe {
            double x, y;
            bool inside;
        };
        // Both sides: out to x = 30 along the stretched axis, only to y = 20
        // along the other.
        const Probe probes[] = {{16, 15, true}, {29, 15, true}, {22.5, 11, true}, {22.5, 19, true},
                                {31, 15, false}, {22.5, 21, false}, {22.5, 25, false}, {14, 15, false}};
        for (const Probe& probe : probes) {
            const Rgba got = p.at(px(probe.x), py(probe.y));
            EXPECT_EQ(isColour(got, 255, 0, 255, 5), probe.inside)
                << type << " at " << probe.x << "," << probe.y << " " << describe(got);
        }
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

namespace {

std::string attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string out = value != nullptr ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return out;
}

std::vector<xmlNode*> children(xmlNode* node, const std::string& name) {
    std::vector<xmlNode*> out;
    for (xmlNode* c = node->children; c != nullptr; c = c->next)
        if (c->type == XML_ELEMENT_NODE && name == reinterpret_cast<const char*>(c->name)) out.push_back(c);
    return out;
}

}  // namespace

// SVG is sized in pixels, and each id's shapes sit in a group titled with the id.
TEST(Render, SvgIsInPixelsWithEachIdGroupedUnderItsTitle) {
    const std::string in = writeScratch(".xml", framed("<graphics id='A &amp; co' filled='true'>" + square(10, 10, 30, 30) +
                                                       "<circle center='50,50,0' radius='5'/></graphics>"
                                                       "<graphics id='B'><line start='0,0,0' end='90,90,0'/>" +
                                                       imageElement() + "</graphics>"));
    const zotool::ToolResult result = runZodraw({"render", in, "-f", "svg", "-w", "220", "-h", "220", "--antialias", "none"});
    ASSERT_EQ(result.status, 0) << result.err;
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
        xmlReadMemory(result.out.data(), static_cast<int>(result.out.size()), "out.svg", nullptr, XML_PARSE_NONET),
        xmlFreeDoc);
    ASSERT_NE(doc, nullptr) << result.out;
    xmlNode* root = xmlDocGetRootElement(doc.get());
    EXPECT_EQ(attribute(root, "width"), "220");
    EXPECT_EQ(attribute(root, "height"), "220");
    EXPECT_EQ(attribute(root, "viewBox"), "0 0 220 220");
    EXPECT_EQ(attribute(root, "shape-rendering"), "crispEdges");

    const std::vector<xmlNode*> groups = children(root, "g");
    ASSERT_EQ(groups.size(), 2u) << result.out;
    struct Expected {
        const char* title;
        std::size_t paths, images;
    };
    const Expected expected[] = {{"A & co", 2, 0}, {"B", 1, 1}};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::vector<xmlNode*> titles = children(groups[i], "title");
        ASSERT_EQ(titles.size(), 1u);
        xmlChar* text = xmlNodeGetContent(titles[0]);
        EXPECT_STREQ(reinterpret_cast<const char*>(text), expected[i].title);
        xmlFree(text);
        EXPECT_EQ(children(groups[i], "path").size(), expected[i].paths) << expected[i].title;
        EXPECT_EQ(children(groups[i], "image").size(), expected[i].images) << expected[i].title;
    }
    // The frame has no id: it stays outside every group, where render drew it.
    const std::vector<xmlNode*> loose = children(root, "path");
    ASSERT_EQ(loose.size(), 1u);
    EXPECT_EQ(attribute(loose[0], "d"), "M11 209 L209 209 L209 11 L11 11 Z");
    // The filled square in pixels, as in the PNG: world (10, 10) is pixel (30.8, 189.2).
    EXPECT_EQ(attribute(children(groups[0], "path")[0], "d"), "M30.8 189.2 L70.4 189.2 L70.4 149.6 L30.8 149.6 Z");
    EXPECT_EQ(attribute(children(groups[0], "path")[0], "fill"), "#000000");
    xmlChar* href = xmlGetNsProp(children(groups[1], "image")[0], reinterpret_cast<const xmlChar*>("href"),
                                 reinterpret_cast<const xmlChar*>("http://www.w3.org/1999/xlink"));
    ASSERT_NE(href, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(href)).rfind("data:image/png;base64,iVBOR", 0), 0u);
    xmlFree(href);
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
        {{"render", in, "-o", png, "-w", "40000"}, 2, "32767"},
        {{"render", scratchPath(".missing.xml"), "-o", png}, 2, "cannot read"},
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

// --highlight fades what other ids draw (and what has none) towards white,
// --only leaves it out; the id in focus is drawn as ever.
TEST(Render, HighlightFadesAndOnlyLeavesOutTheOthers) {
    const std::string in = writeScratch(".xml", framed("<graphics id='A' color='#FF0000' filled='true'>" +
                                                       square(10, 10, 30, 30) + "</graphics>"
                                                       "<graphics id='B' color='#0000FF' filled='true'>" +
                                                       square(60, 60, 80, 80) + "</graphics>"));
    auto render = [&](const std::vector<std::string>& extra) {
        const std::string png = scratchPath(".png");
        std::vector<std::string> args = {"render", in, "-w", "220", "-h", "220", "-o", png};
        args.insert(args.end(), extra.begin(), extra.end());
        const zotool::ToolResult result = runZodraw(args);
        EXPECT_EQ(result.status, 0) << result.err;
        return Picture(png);
    };
    const Picture plain = render({}), highlighted = render({"--highlight", "A"}), only = render({"--only", "A"});
    const Rgba a = plain.at(px(20), py(20)), b = plain.at(px(70), py(70));
    EXPECT_EQ(a.red, 255);
    EXPECT_EQ(b.blue, 255);
    EXPECT_EQ(b.red, 0);
    // A as ever; B faded to a pale blue; the frame (no id) faded too.
    EXPECT_EQ(highlighted.at(px(20), py(20)).red, a.red);
    EXPECT_EQ(highlighted.at(px(20), py(20)).green, a.green);
    const Rgba faded = highlighted.at(px(70), py(70));
    EXPECT_EQ(faded.blue, 255);
    EXPECT_GT(faded.red, 200);
    EXPECT_LT(faded.red, 255);
    // --only: B and the frame are gone, A stays.
    EXPECT_EQ(only.at(px(20), py(20)).red, 255);
    const Rgba gone = only.at(px(70), py(70));
    EXPECT_EQ(gone.red + gone.green + gone.blue, 3 * 255);
    EXPECT_EQ(only.width(), plain.width());  // the view is the same

    const zotool::ToolResult unknown = runZodraw({"render", in, "--only", "C", "-o", scratchPath(".png")});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("--only: no element has the id 'C'"), std::string::npos) << unknown.err;
    EXPECT_EQ(runZodraw({"render", in, "--only", "A", "--highlight", "B", "-o", scratchPath(".png")}).status, 2);
}

// --strict: render and trace do their work and exit with 1 when check
// finds a problem; without it the status stays 0.
TEST(Render, StrictExitsWithOneWhenCheckFindsAProblem) {
    const std::string faulty = writeScratch(".xml", framed("<graphics color='red'>" + square(10, 10, 30, 30) + "</graphics>"));
    const std::string clean = writeScratch(".xml", framed(""));
    for (const std::string command : {"render", "trace"}) {
        std::vector<std::string> args = {command, faulty};
        if (command == "render") args.insert(args.end(), {"-o", scratchPath(".png")});
        EXPECT_EQ(runZodraw(args).status, 0) << command;
        args.push_back("--strict");
        const zotool::ToolResult strict = runZodraw(args);
        EXPECT_EQ(strict.status, 1) << command;
        EXPECT_NE(strict.err.find("zodraw check finds 1 problem (--strict)"), std::string::npos) << strict.err;
        if (command == "trace") {
            EXPECT_NE(strict.out.find("drawPoly"), std::string::npos);
        }
        args[1] = clean;
        EXPECT_EQ(runZodraw(args).status, 0) << command;
    }
}

// --watch renders again when the file changes, one line per render, and
// writes each image whole (nothing but the image in its directory). The
// test changes the file until the tool has rendered twice (--watch-count).
TEST(Render, WatchRendersAgainWhenTheFileChanges) {
    const std::string in = writeScratch(".xml", framed(""));
    const std::filesystem::path directory = scratchPath(".dir");
    std::filesystem::create_directory(directory);
    const std::string png = (directory / "watched.png").string();
    std::atomic<bool> done{false};
    std::thread editor([&] {
        // Bounded: the tool ends after its second render, and so does this.
        for (int i = 0; i < 600 && !done; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!std::filesystem::exists(png)) continue;
            std::ofstream(in, std::ios::binary) << framed(std::string(static_cast<std::size_t>(i % 7 + 1), ' '));
        }
    });
    const zotool::ToolResult result =
        runZodraw({"render", "--watch", "--watch-count", "2", in, "-o", png, "-w", "100"});
    done = true;
    editor.join();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "render 1: '" + in + "' -> '" + png + "'\n  no problems\nrender 2: '" + in + "' -> '" + png +
                              "'\n  no problems\n");
    EXPECT_TRUE(Picture(png).valid());
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"watched.png"});
    std::filesystem::remove_all(directory);

    EXPECT_EQ(runZodraw({"render", "--watch", in}).status, 2);                         // no -o
    EXPECT_EQ(runZodraw({"render", "--watch-count", "2", in, "-o", png}).status, 2);  // no --watch
    EXPECT_EQ(runZodraw({"render", "--watch", "-o", png}, framed("")).status, 2);     // standard input
}
