// zodraw pick: the id under a pixel of the image that render draws.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "tools/cli/commands.h"
#include "inspect/view/pick.h"
#include "tools/view/view.h"
#include "zodraw/tool_runner.h"

using zotool::runZodraw;
using zotool::square;
using zotool::writeScratch;

namespace {

// Two filled squares that overlap between 40 and 60; B is drawn last, so it
// covers A there. The frame (0, 0)-(100, 100) fixes the fit: at 220 x 220,
// world (x, y) is pixel (11 + 1.98 x, 209 - 1.98 y).
const std::string kOverlapping =
    "<drawable>"
    "<graphics color='#E0E0E0'>" + square(0, 0, 100, 100) + "</graphics>"
    "<graphics id='A' color='#FF0000' filled='true'>" + square(10, 10, 60, 60) + "</graphics>"
    "<graphics id='B' color='#0000FF' filled='true'>" + square(40, 40, 90, 90) +
    "  <graphics id='B/inner' filled='true'>" + square(75, 75, 85, 85) + "</graphics>"
    "</graphics>"
    "<graphics color='#00FF00' filled='true'>" + square(20, 80, 30, 90) + "</graphics>"
    "</drawable>";

struct Pick {
    int status;
    std::string out;
};

Pick pick(double x, double y, int side = 220) {
    const double scale = 0.9 * side / 100.0, margin = 0.05 * side;
    const int px = static_cast<int>(std::floor(margin + scale * x));
    const int py = static_cast<int>(std::floor(side - margin - scale * y));
    const std::string in = writeScratch(".xml", kOverlapping);
    const zotool::ToolResult result = runZodraw(
        {"pick", "-w", std::to_string(side), "-h", std::to_string(side), in, std::to_string(px), std::to_string(py)});
    EXPECT_TRUE(result.err.empty()) << result.err;
    return {result.status, result.out};
}

}  // namespace

TEST(Pick, OverlappingIdsAnswerTheOneDrawnOnTop) {
    EXPECT_EQ(pick(20, 20).out, "A\n");
    EXPECT_EQ(pick(50, 50).out, "B\n");  // where B covers A
    EXPECT_EQ(pick(70, 70).out, "B\n");
    EXPECT_EQ(pick(80, 80).out, "B/inner\n");
    EXPECT_EQ(pick(20, 20).status, 0);
}

TEST(Pick, EmptyPixelOrGeometryWithoutIdAnswersNothing) {
    for (const auto& at : {std::pair<double, double>{80, 20}, {25, 85}}) {
        const Pick answer = pick(at.first, at.second);
        EXPECT_EQ(answer.status, 1);
        EXPECT_EQ(answer.out, "");
    }
}

TEST(Pick, UsesTheSizeOptionsAsRenderDoes) {
    EXPECT_EQ(pick(20, 20, 440).out, "A\n");
    EXPECT_EQ(pick(50, 50, 440).out, "B\n");
    EXPECT_EQ(pick(80, 20, 440).status, 1);
}

TEST(Pick, UsageErrors) {
    const std::string in = writeScratch(".xml", kOverlapping);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"pick", in, "10"}, {"pick", in, "-3", "10"}, {"pick", in, "x", "10"},
          {"pick", "-w", "220", "-h", "220", in, "220", "10"}}) {
        const zotool::ToolResult result = runZodraw(args);
        EXPECT_EQ(result.status, 2) << args.back() << " " << result.err;
        EXPECT_EQ(result.err.rfind("zodraw: error: pick: ", 0), 0u) << result.err;
    }
}

namespace {

using zotool::Picture;

bool painted(const zotool::Rgba& p) { return p.red < 250 || p.green < 250 || p.blue < 250; }

}  // namespace

// Every pixel that render paints with an id's geometry picks that id, for
// hairlines on a pixel boundary, diagonals and a thin circle, smooth or not.
// The image comes from a real render; every painted pixel is then picked in
// this process, through the steps that zodraw pick takes (its opening and
// its pick), and the first one of each image by a real pick as well.
TEST(Pick, EveryPaintedPixelOfAThinLinePicksItsId) {
    // Through --region the view is fixed: 60 x 60 pixels, a 3-pixel margin,
    // 0.54 pixels per unit, so world x = 50 is the boundary between pixel
    // columns 29 and 30.
    const std::vector<std::string> view = {"-w", "60", "-h", "60", "--region", "0,0,100,100"};
    const std::string shapes[] = {
        "<line start='50,0,0' end='50,100,0'/>",
        "<line start='0,37.037037037037,0' end='100,37.037037037037,0'/>",
        "<line start='0,0,0' end='100,77,0'/>",
        "<line start='10,90,0' end='90,20,0'/>",
        "<circle center='50,50,0' radius='33.3'/>",
    };
    for (const std::string antialias : {"default", "none"}) {
        std::vector<std::string> viewArgs = view;
        viewArgs.insert(viewArgs.end(), {"--antialias", antialias});
        zodraw::ParsedOptions parsed;
        std::string error;
        zodraw::DrawOptions options;
        ASSERT_TRUE(zodraw::parseOptions(viewArgs, zodraw::drawOptionDefs(), parsed, error)) << error;
        ASSERT_TRUE(zodraw::readDrawOptions(parsed, options, error)) << error;
        for (const std::string& shape : shapes) {
            const std::string in =
                writeScratch(".xml", "<drawable><graphics id='hair' lineweight='0'>" + shape + "</graphics></drawable>");
            const std::string png = zotool::scratchPath(".png");
            std::vector<std::string> args = {"render", in, "-o", png};
            args.insert(args.end(), viewArgs.begin(), viewArgs.end());
            ASSERT_EQ(runZodraw(args).status, 0);
            const Picture picture(png);
            ASSERT_TRUE(picture.valid());
            std::remove(png.c_str());

            ZoGiXmlDrawStream drawable;
            zodraw::Layout layout;
            ASSERT_EQ(zodraw::loadAndLayOut("pick", in, options, drawable, layout), zodraw::kCommandGoesOn);
            ASSERT_EQ(layout.fit.width, picture.width());
            ASSERT_EQ(layout.fit.height, picture.height());
            int paintedPixels = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    if (!painted(picture.at(x, y))) continue;
                    if (++paintedPixels == 1) {
                        std::vector<std::string> pickArgs = {"pick", in, std::to_string(x), std::to_string(y)};
                        pickArgs.insert(pickArgs.end(), viewArgs.begin(), viewArgs.end());
                        const zotool::ToolResult result = runZodraw(pickArgs);
                        EXPECT_EQ(result.out, "hair\n") << shape << " " << antialias << " at " << x << "," << y
                                                         << ": status " << result.status << ", " << result.err;
                    }
                    std::vector<std::string> ids;
                    ASSERT_TRUE(zodraw::idsPaintedAround(drawable, layout, options, x, y, 0, ids));
                    EXPECT_EQ(ids, std::vector<std::string>{"hair"}) << shape << " " << antialias << " at " << x
                                                                     << "," << y;
                }
            EXPECT_GT(paintedPixels, 40) << shape;
        }
    }
    // The line on the column boundary paints both columns, and both pick it.
    const std::string in = writeScratch(".xml", "<drawable><graphics id='hair'><line start='50,0,0' end='50,100,0'/>"
                                                "</graphics></drawable>");
    for (const std::string column : {"29", "30"}) {
        std::vector<std::string> args = {"pick", in, column, "30"};
        args.insert(args.end(), view.begin(), view.end());
        EXPECT_EQ(runZodraw(args).out, "hair\n") << column;
    }
    std::vector<std::string> beside = {"pick", in, "31", "30"};
    beside.insert(beside.end(), view.begin(), view.end());
    EXPECT_EQ(runZodraw(beside).status, 1);
}

TEST(Pick, ApertureFindsTheTopmostIdNearThePointAndAllListsThemAll) {
    const std::string in = writeScratch(".xml", kOverlapping);
    // World (35, 35) is in A only, 5 units (about 10 pixels) from B's corner;
    // world (5, 50) is empty, about 10 pixels left of A.
    struct Case {
        double x, y;
        const char* aperture;
        bool all;
        int status;
        const char* out;
    };
    const Case cases[] = {
        {35, 35, "0", false, 0, "A\n"},
        {35, 35, "6", false, 0, "A\n"},           // B is still out of reach
        {35, 35, "12", false, 0, "B\n"},          // B reached: drawn later, on top
        {35, 35, "12", true, 0, "B\nA\n"},
        {75, 75, "2", true, 0, "B/inner\nB\n"},
        {5, 50, "0", false, 1, ""},
        {5, 50, "12", false, 0, "A\n"},
        {5, 50, "12", true, 0, "A\n"},
        {1, 99, "300", true, 0, "B/inner\nB\nA\n"},  // larger than the image
    };
    for (const Case& c : cases) {
        const int px = static_cast<int>(std::floor(11 + 1.98 * c.x)), py = static_cast<int>(std::floor(209 - 1.98 * c.y));
        std::vector<std::string> args = {"pick", "-w", "220", "-h", "220", "--aperture", c.aperture,
                                         in,     std::to_string(px), std::to_string(py)};
        if (c.all) args.push_back("--all");
        const zotool::ToolResult result = runZodraw(args);
        EXPECT_EQ(result.status, c.status) << c.x << "," << c.y << " " << c.aperture << " " << result.err;
        EXPECT_EQ(result.out, c.out) << c.x << "," << c.y << " aperture " << c.aperture << (c.all ? " --all" : "");
    }
    const zotool::ToolResult bad = runZodraw({"pick", "--aperture", "-1", in, "1", "1"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--aperture"), std::string::npos) << bad.err;
}

// --region and --fit-id move the view; pick follows them as render does.
TEST(Pick, FollowsTheViewThatRegionAndFitIdChoose) {
    // A stray far point would shrink the rest to nothing without them.
    const std::string in = writeScratch(".xml", "<drawable>"
                                                "<graphics id='far'><line start='0,0,0' end='1e300,0,0'/></graphics>"
                                                "<graphics id='A' filled='true'>" + square(10, 10, 20, 20) + "</graphics>"
                                                "<graphics id='B' filled='true'>" + square(30, 10, 40, 20) + "</graphics>"
                                                "</drawable>");
    struct Case {
        std::vector<std::string> view;
        int x, y;
        const char* out;
    };
    const Case cases[] = {
        {{"--fit-id", "A"}, 50, 50, "A\n"},
        {{"--fit-id", "B"}, 50, 50, "B\n"},
        {{"--fit-id", "B"}, 2, 50, ""},                     // the margin
        {{"--region", "0,0,50,30"}, 30, 30, "A\n"},         // world (15, 15): 3 + 94 * 0.3 px
        {{"--region", "50,30,0,0"}, 68, 30, "B\n"},         // corners in any order; world (35, 15)
        {{"--region", "0,0,50,30"}, 50, 30, ""},            // world (25, 15), between them
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"pick", "-w", "100", "-h", "60", in, std::to_string(c.x), std::to_string(c.y)};
        args.insert(args.end(), c.view.begin(), c.view.end());
        const zotool::ToolResult result = runZodraw(args);
        EXPECT_EQ(result.out, c.out) << c.view.back() << " at " << c.x << "," << c.y << ": " << result.err;
    }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"pick", in, "1", "1", "--fit-id", "nobody"},
          {"pick", in, "1", "1", "--region", "0,0,0,10"},
          {"pick", in, "1", "1", "--region", "0,0,1"},
          {"pick", in, "1", "1", "--region", "0,0,inf,1"},
          {"pick", in, "1", "1", "--region", "0,0,1,1", "--fit-id", "A"},
          {"pick", in, "1", "1", "--antialias", "best"}}) {
        const zotool::ToolResult result = runZodraw(args);
        EXPECT_EQ(result.status, 2) << args.back();
        EXPECT_NE(result.err.find("zodraw: error: pick: "), std::string::npos) << result.err;
    }
}

// --format json: the point and the ids, also when there is none.
TEST(Pick, JsonGivesThePointAndTheIds) {
    const std::string in = writeScratch(".xml", kOverlapping);
    // World (50, 50), where B covers A, and the empty margin.
    const zotool::ToolResult top = runZodraw({"pick", "--format", "json", "-w", "220", "-h", "220", in, "110", "110"});
    EXPECT_EQ(top.status, 0) << top.err;
    EXPECT_EQ(top.out, "{\"x\": 110, \"y\": 110, \"ids\": [\"B\"]}\n");
    const zotool::ToolResult all =
        runZodraw({"pick", "--format", "json", "--all", "-w", "220", "-h", "220", in, "110", "110"});
    EXPECT_EQ(all.out, "{\"x\": 110, \"y\": 110, \"ids\": [\"B\", \"A\"]}\n");
    const zotool::ToolResult none = runZodraw({"pick", "--format", "json", "-w", "220", "-h", "220", in, "1", "1"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "{\"x\": 1, \"y\": 1, \"ids\": []}\n");
}
