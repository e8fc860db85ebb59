// The transform elements: what each pushes, and that every push is popped.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "testkit/recording_host.h"
#include "host/zo_ge.h"
#include "support/draw_helpers.h"

namespace {

using Lines = std::vector<std::string>;
using zotest::drawLines;
using zotest::inGraphics;

// The probe put inside the transforms: one line that is recorded as exactly kLine. Where kLine
// stands in a recording shows which pushes were in force when the graphics ran, and its absence
// shows that they were skipped.
const char kDrawn[] = "<graphics><line start='0,0,0' end='1,0,0'/></graphics>";
const char kLine[] = "drawPolyline 2 0 0 0 1 0 0";

// A null argument leaves its element out, which makes an incomplete matrix; text with too few
// numbers makes a complete but unreadable one. The text goes in unescaped, so callers can pass
// character references.
std::string matrixOf(const char* origin, const char* x, const char* y, const char* z) {
    std::string m = "<matrix>";
    if (origin) m += std::string("<origin>") + origin + "</origin>";
    if (x) m += std::string("<xAxis>") + x + "</xAxis>";
    if (y) m += std::string("<yAxis>") + y + "</yAxis>";
    if (z) m += std::string("<zAxis>") + z + "</zAxis>";
    return m + "</matrix>";
}

// Writes the entries row by row with the recorder's own number format, because the tests compare
// whole lines as text.
std::string matrixLine(const ZoGeMatrix3d& m) {
    std::string line = "pushMatrixTransform";
    for (const auto& row : m.entry)
        for (double v : row) line += " " + zorecord::formatNumber(v);
    return line;
}

TEST(Transform, HostTransformsPushAndPop) {
    struct Case {
        std::string element;
        // Empty when the element is refused: then there is no push, no pop, and its graphics are
        // not drawn either.
        Lines expected;
    };
    const std::string d = kDrawn;
    // Keywords must match exactly, so 'world' and 'World ' are refused, and each element has its
    // own set: 4 is WorldWithScreenOffset for a position but ScreenLocalOrigin for a scale. Angles
    // of 5e-7 either way lie below the rotation threshold of 1e-6, so only the orientation is
    // pushed, and the unreadable zAxis beside one of them does no harm.
    const Case cases[] = {
        {"<positionTransform type='Screen' offset='10,20,0'>" + d + "</positionTransform>",
         {"pushPositionTransform 2 10 20 0", kLine, "popTransform"}},
        {"<positionTransform type='WorldWithScreenOffset' offset='1,2,3'>" + d + "</positionTransform>",
         {"pushPositionTransform 4 1 2 3", kLine, "popTransform"}},
        {"<positionTransform type='world' offset='1,2,3'>" + d + "</positionTransform>", {}},
        {"<positionTransform type='ViewportLocalOrigin' offset='1,2,3'>" + d + "</positionTransform>", {}},
        {"<positionTransform type='World'>" + d + "</positionTransform>", {}},
        {"<positionTransform type='World ' offset='1,2,3'>" + d + "</positionTransform>", {}},
        {"<scaleTransform type='ViewportLocalOrigin' extents='2,2,1'>" + d + "</scaleTransform>",
         {"pushScaleTransform 3 2 2 1", kLine, "popTransform"}},
        {"<scaleTransform type='ScreenLocalOrigin' extents='2,2,1'>" + d + "</scaleTransform>",
         {"pushScaleTransform 4 2 2 1", kLine, "popTransform"}},
        {"<scaleTransform type='WorldWithScreenOffset' extents='2,2,1'>" + d + "</scaleTransform>", {}},
        {"<rotateTransform type='ZAxis'>" + d + "</rotateTransform>",
         {"pushOrientationTransform 2", kLine, "popTransform"}},
        {"<rotateTransform type='Screen' angle='5e-7'>" + d + "</rotateTransform>",
         {"pushOrientationTransform 1", kLine, "popTransform"}},
        {"<rotateTransform type='World' angle='-5e-7' zAxis='garbage'>" + d + "</rotateTransform>",
         {"pushOrientationTransform 0", kLine, "popTransform"}},
        {"<rotateTransform zAxis='1,0,0' angle='1'>" + d + "</rotateTransform>", {}},
        {"<rotateTransform type='zAxis' angle='1'>" + d + "</rotateTransform>", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(drawLines(inGraphics(c.element)), c.expected) << c.element;
}

// The matrix of a recorded "pushMatrixTransform" line, applied to a point.
ZoGePoint3d applyPushed(const std::string& line, const ZoGePoint3d& p) {
    // Starts at the first space, just past the call's name, so that only numbers are left to read.
    std::istringstream in(line.substr(line.find(' ')));
    double m[4][4];
    for (auto& row : m)
        for (double& v : row) in >> v;
    // All sixteen numbers must have been read and nothing but white space may follow, so a line
    // with too few or too many entries fails here.
    EXPECT_TRUE(in && (in >> std::ws).eof()) << line;
    // The point counts as having a fourth coordinate of 1, so column 3 is added as the
    // translation. The bottom row is read but plays no part.
    return ZoGePoint3d(m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                       m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                       m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]);
}

// A rotation by "angle" radians about "zAxis" through the origin,
// counter-clockwise seen from the axis' tip, pushed above the orientation
// transform and popped first: held to where it takes points, not to how the
// matrix is made.
TEST(Transform, RotationAboveTheThresholdTurnsAboutItsAxisThroughTheOrigin) {
    const double quarter = std::acos(-1.0) / 2;
    struct Case {
        std::string attributes;
        ZoGePoint3d from, to;
    };
    // The axis '0,0,2' must turn points exactly as far as the default one, so its length may not
    // scale the result. Reversing the axis reverses the turn: (1,0,0) goes to (0,-1,0) instead of
    // (0,1,0).
    const Case cases[] = {
        {"angle='" + zorecord::formatNumber(quarter) + "'", {1, 0, 5}, {0, 1, 5}},  // zAxis (0, 0, 1) by default
        {"zAxis='0,0,2' angle='" + zorecord::formatNumber(quarter) + "'", {1, 0, 5}, {0, 1, 5}},
        {"zAxis='1,0,0' angle='" + zorecord::formatNumber(quarter) + "'", {0, 1, 0}, {0, 0, 1}},
        {"zAxis='0,0,-1' angle='" + zorecord::formatNumber(quarter) + "'", {1, 0, 0}, {0, -1, 0}},
        {"angle='0.5'", {2, 0, 0}, {2 * std::cos(0.5), 2 * std::sin(0.5), 0}},
        {"angle='1e-6'", {1, 0, 0}, {std::cos(1e-6), std::sin(1e-6), 0}},  // the threshold itself rotates
        {"angle='-1e-6'", {1, 0, 0}, {std::cos(1e-6), -std::sin(1e-6), 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        const Lines lines = drawLines(
            inGraphics("<rotateTransform type='ZAxis' " + c.attributes + ">" + kDrawn + "</rotateTransform>"));
        // Stops the test here on a wrong count, since the checks below index up to lines[4].
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[0], "pushOrientationTransform 2");
        // rfind from position 0 can match only at the start, which makes it a prefix test. It must
        // hold before applyPushed looks for the space.
        ASSERT_EQ(lines[1].rfind("pushMatrixTransform ", 0), 0u) << lines[1];
        const ZoGePoint3d to = applyPushed(lines[1], c.from);
        // The tolerance is far below the smallest turn tested: at 1e-6 radians y moves by about
        // 1e-6, so a missing rotation would still show.
        EXPECT_NEAR(to.x, c.to.x, 1e-12);
        EXPECT_NEAR(to.y, c.to.y, 1e-12);
        EXPECT_NEAR(to.z, c.to.z, 1e-12);
        // For the origin only column 3 counts, so a sum of exactly zero means that the matrix
        // carries no translation.
        const ZoGePoint3d origin = applyPushed(lines[1], ZoGePoint3d(0, 0, 0));
        EXPECT_EQ(origin.x * origin.x + origin.y * origin.y + origin.z * origin.z, 0.0);
        EXPECT_EQ((Lines{lines[2], lines[3], lines[4]}), (Lines{kLine, "popTransform", "popTransform"}));
    }
}

TEST(Transform, MatrixPushesTheCoordinateSystemOfItsComponents) {
    ZoGeMatrix3d expected;
    // A quarter turn about z is not symmetric, so swapping rows and columns would change the line;
    // the identity would hide that.
    expected.setCoordSystem(ZoGePoint3d(0, 0, 0), ZoGeVector3d(0, 1, 0), ZoGeVector3d(-1, 0, 0),
                            ZoGeVector3d(0, 0, 1));
    // Axes in columns, origin in column 3.
    EXPECT_EQ(expected.entry[0][1], -1.0);
    EXPECT_EQ(expected.entry[1][0], 1.0);
    EXPECT_EQ(drawLines(inGraphics("<transform>" + matrixOf("0,0,0", "0,1,0", "-1,0,0", "0,0,1") + kDrawn +
                                   "</transform>")),
              (Lines{matrixLine(expected), kLine, "popTransform"}));

    ZoGeMatrix3d moved;
    moved.setCoordSystem(ZoGePoint3d(7, 8, 9), ZoGeVector3d(1, 0, 0), ZoGeVector3d(0, 1, 0), ZoGeVector3d(0, 0, 1));
    EXPECT_EQ(moved.entry[0][3], 7.0);
    // Line breaks around the origin and a comma written as a character reference must read like
    // plain text. With no graphics inside, the pop directly follows the push.
    EXPECT_EQ(drawLines(inGraphics("<transform>" + matrixOf("\r\n7,8,9\r\n", "1,0,0", "0&#44;1,0", "0,0,1") +
                                   "</transform>")),
              (Lines{matrixLine(moved), "popTransform"}));
}

TEST(Transform, GraphicsNeedAnAppliedMatrix) {
    // These components spell the identity, which is why a default-constructed ZoGeMatrix3d gives
    // the expected line below.
    const std::string complete = matrixOf("0,0,0", "1,0,0", "0,1,0", "0,0,1");
    // Before the matrix, with an incomplete matrix, or an unreadable component: skipped.
    EXPECT_EQ(drawLines(inGraphics(std::string("<transform>") + kDrawn + complete + "</transform>")),
              (Lines{matrixLine(ZoGeMatrix3d()), "popTransform"}));
    EXPECT_TRUE(drawLines(inGraphics("<transform>" + matrixOf("0,0,0", "1,0,0", "0,1,0", nullptr) + kDrawn +
                                     "</transform>"))
                    .empty());
    // The zAxis is present but has two numbers instead of three, which refuses the whole matrix
    // just as a missing element does.
    EXPECT_TRUE(drawLines(inGraphics("<transform>" + matrixOf("0,0,0", "1,0,0", "0,1,0", "0,0") + kDrawn +
                                     "</transform>"))
                    .empty());
}

TEST(Transform, SeveralMatricesArePoppedAtTheEnd) {
    const std::string complete = matrixOf("0,0,0", "1,0,0", "0,1,0", "0,0,1");
    const std::string incomplete = matrixOf("0,0,0", nullptr, nullptr, nullptr);
    // Drawn through a host of its own, so that the transform depth can be checked afterwards.
    zorecord::RecordingHost host;
    ZoGiXmlDrawStream drawable;
    // The latest matrix decides whether graphics are drawn: the incomplete one blocks the first
    // kDrawn although two pushes are in force, and the next complete one lets the second through.
    drawable.setXmlString(inGraphics("<transform>" + complete + complete + incomplete + kDrawn + complete + kDrawn +
                                     "</transform><line start='9,9,9' end='9,9,9'/>")
                              .c_str());
    host.draw(drawable);
    const Lines& lines = host.lines();
    // Three pushes, the graphics after the incomplete matrix skipped, three pops before the last line.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[3], kLine);
    EXPECT_EQ(lines[4], "popTransform");
    // This line follows the transform element, so the pops at indexes 4 to 6 belong to the end of
    // the element, not of the drawing.
    EXPECT_EQ(lines[7], "drawPolyline 2 9 9 9 9 9 9");
    EXPECT_EQ(host.transformDepth(), 0);
}

TEST(Transform, NestedTransformsPopInReverseOrder) {
    // The inner transform sits in a graphics element of its own and is closed before the outer
    // one, so both pushes are in force for kLine.
    EXPECT_EQ(drawLines(inGraphics("<positionTransform type='World' offset='1,0,0'><graphics>"
                                   "<scaleTransform type='Screen' extents='2,2,2'>" +
                                   std::string(kDrawn) +
                                   "</scaleTransform></graphics></positionTransform>")),
              (Lines{"pushPositionTransform 0 1 0 0", "pushScaleTransform 2 2 2 2", kLine, "popTransform",
                     "popTransform"}));
}

}  // namespace
