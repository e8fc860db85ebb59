// zodraw ids: every id with its marker, its world box and the box of the
// pixels that render paints with it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "zodraw/tool_runner.h"

using zotool::runZodraw;
using zotool::square;
using zotool::writeScratch;

namespace {

// With --region 0,0,100,100 at 200 x 200 pixels, world (x, y) is pixel
// (10 + 1.8 x, 190 - 1.8 y).
const std::vector<std::string> kView = {"-w", "200", "-h", "200", "--region", "0,0,100,100"};

const std::string kDocument =
    "<drawable>"
    "<graphics color='#E0E0E0'>" + square(0, 0, 100, 100) + "</graphics>"
    "<graphics id='A' filled='true'>" + square(10, 10, 30, 30) + "</graphics>"
    "<graphics id='B'><line start='50,0,0' end='50,100,0'/>"
    "  <graphics id='B \"inner\"' filled='true'>" + square(75, 75, 85, 85) + "</graphics>"
    "</graphics>"
    "<graphics id='empty'/>"
    "<graphics id='Z&#9;\\'><line start='20,70,5' end='20,70,-7'/></graphics>"
    "</drawable>";

zotool::ToolResult ids(std::vector<std::string> options) {
    std::vector<std::string> args = {"ids", writeScratch(".xml", kDocument)};
    args.insert(args.end(), options.begin(), options.end());
    return runZodraw(args);
}

}  // namespace

TEST(Ids, ListsEveryIdWithItsWorldAndPixelBoxes) {
    std::vector<std::string> options = kView;
    const zotool::ToolResult text = ids(options);
    ASSERT_EQ(text.status, 0) << text.err;
    // The square's edges lie on pixel boundaries: columns 28 to 63; the
    // hairline at x = 100.0 paints the columns on both sides of it; a line
    // along z is a point from above and paints nothing.
    EXPECT_EQ(text.out,
              "1\tA\tworld=10,10,0,30,30,0\tpixels=28,136,63,171\n"
              "2\tB\tworld=50,0,0,50,100,0\tpixels=99,10,100,189\n"
              "3\tB \"inner\"\tworld=75,75,0,85,85,0\tpixels=145,37,162,54\n"
              "4\tempty\tworld=none\tpixels=none\n"
              "5\tZ\\x09\\x5C\tworld=20,70,-7,20,70,5\tpixels=none\n");

    options.insert(options.end(), {"--format", "json"});
    const zotool::ToolResult json = ids(options);
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out,
              "{\"width\": 200, \"height\": 200, \"ids\": [\n"
              "  {\"marker\": 1, \"id\": \"A\", \"world\": {\"min\": [10, 10, 0], \"max\": [30, 30, 0]}, "
              "\"pixels\": {\"left\": 28, \"top\": 136, \"right\": 63, \"bottom\": 171}},\n"
              "  {\"marker\": 2, \"id\": \"B\", \"world\": {\"min\": [50, 0, 0], \"max\": [50, 100, 0]}, "
              "\"pixels\": {\"left\": 99, \"top\": 10, \"right\": 100, \"bottom\": 189}},\n"
              "  {\"marker\": 3, \"id\": \"B \\\"inner\\\"\", \"world\": {\"min\": [75, 75, 0], \"max\": [85, 85, 0]}, "
              "\"pixels\": {\"left\": 145, \"top\": 37, \"right\": 162, \"bottom\": 54}},\n"
              "  {\"marker\": 4, \"id\": \"empty\", \"world\": null, \"pixels\": null},\n"
              "  {\"marker\": 5, \"id\": \"Z\\u0009\\\\\", \"world\": {\"min\": [20, 70, -7], \"max\": [20, 70, 5]}, "
              "\"pixels\": null}\n"
              "]}\n");

    const zotool::ToolResult none = runZodraw({"ids", "--format", "json", "-"}, "<drawable><graphics/></drawable>");
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "{\"width\": 800, \"height\": 600, \"ids\": []}\n");
}

// The pixel boxes are those of the image that render draws with the same
// options, so the view options move them; the world boxes stay.
TEST(Ids, PixelBoxesFollowTheViewOptions) {
    const zotool::ToolResult fitted = ids({"-w", "200", "-h", "200", "--fit-id", "A"});
    ASSERT_EQ(fitted.status, 0) << fitted.err;
    EXPECT_NE(fitted.out.find("1\tA\tworld=10,10,0,30,30,0\tpixels=10,10,189,189\n"), std::string::npos) << fitted.out;

    const zotool::ToolResult smaller = ids({"-w", "100", "-h", "100", "--region", "0,0,100,100"});
    ASSERT_EQ(smaller.status, 0) << smaller.err;
    // World (x, y) is pixel (5 + 0.9 x, 95 - 0.9 y) there.
    EXPECT_NE(smaller.out.find("1\tA\tworld=10,10,0,30,30,0\tpixels=14,68,31,85\n"), std::string::npos) << smaller.out;

    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--format", "xml"}, {"--fit-id", "nobody"}, {"--region", "1,2,3"}}) {
        const zotool::ToolResult result = ids(bad);
        EXPECT_EQ(result.status, 2) << bad.back();
        EXPECT_EQ(result.err.rfind("zodraw: error: ids: ", 0), 0u) << result.err;
    }
}

// What a world position with a screen offset holds is world geometry, only
// moved by pixels: it has its world box, takes part in the fit, and a zero
// offset shows it exactly where a plain world position does.
TEST(Ids, WorldWithScreenOffsetHoldsWorldGeometry) {
    auto under = [](const std::string& type, const std::string& offset) {
        return writeScratch(".xml", "<drawable><graphics id='c'><positionTransform type='" + type + "' offset='" +
                                        offset + "'><graphics><circle center='100,50,0' radius='5'/></graphics>"
                                        "</positionTransform></graphics></drawable>");
    };
    const zotool::ToolResult world = runZodraw({"ids", under("World", "0,0,0")});
    const zotool::ToolResult offset = runZodraw({"ids", under("WorldWithScreenOffset", "0,0,0")});
    ASSERT_EQ(world.status, 0) << world.err;
    EXPECT_EQ(world.out.substr(0, world.out.find("\tpixels")), "1\tc\tworld=95,45,0,105,55,0");
    EXPECT_EQ(offset.out, world.out);
    // --fit-id fits the circle, not one pixel per unit.
    const zotool::ToolResult fitted = runZodraw({"ids", "--fit-id", "c", under("WorldWithScreenOffset", "0,0,0")});
    EXPECT_EQ(fitted.out, world.out);
    // Ten pixels right and up: the same world box, the pixels moved.
    const std::vector<std::string> view = {"-w", "200", "-h", "200", "--region", "0,0,200,100"};
    std::vector<std::string> plain = {"ids", under("World", "0,0,0")}, moved = {"ids", under("WorldWithScreenOffset", "10,10,0")};
    plain.insert(plain.end(), view.begin(), view.end());
    moved.insert(moved.end(), view.begin(), view.end());
    const std::string a = runZodraw(plain).out, b = runZodraw(moved).out;
    EXPECT_EQ(b.substr(0, b.find("\tpixels")), a.substr(0, a.find("\tpixels")));
    int l0, t0, r0, b0, l1, t1, r1, b1;
    ASSERT_EQ(std::sscanf(a.substr(a.find("pixels=")).c_str(), "pixels=%d,%d,%d,%d", &l0, &t0, &r0, &b0), 4) << a;
    ASSERT_EQ(std::sscanf(b.substr(b.find("pixels=")).c_str(), "pixels=%d,%d,%d,%d", &l1, &t1, &r1, &b1), 4) << b;
    EXPECT_EQ(l1 - l0, 10);
    EXPECT_EQ(r1 - r0, 10);
    EXPECT_EQ(t1 - t0, -10);
    EXPECT_EQ(b1 - b0, -10);
}
