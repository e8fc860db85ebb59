// zodraw pick: the id under a pixel of the image that render draws.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "zodraw/tool_runner.h"

using zotool::runZodraw;
using zotool::writeScratch;

namespace {

std::string square(double x0, double y0, double x1, double y1) {
    auto v = [](double x, double y) {
        return "<vertex>" + std::to_string(x) + "," + std::to_string(y) + ",0</vertex>";
    };
    return "<polyline isClosed='true'><vertices>" + v(x0, y0) + v(x1, y0) + v(x1, y1) + v(x0, y1) +
           "</vertices></polyline>";
}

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
