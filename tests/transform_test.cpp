// The transform elements: what each pushes, and that every push is popped.
#include <gtest/gtest.h>

#include <cmath>

#include "testkit/recording_host.h"
#include "host/zo_ge.h"
#include "support/draw_helpers.h"

namespace {

using Lines = std::vector<std::string>;
using zotest::drawLines;
using zotest::inGraphics;

// Carries its own graphics element so that it can stand directly inside a transform. Drawn once,
// it gives exactly kLine.
const char kDrawn[] = "<graphics><line start='0,0,0' end='1,0,0'/></graphics>";
// The 2 is the number of points; their coordinates follow.
const char kLine[] = "drawPolyline 2 0 0 0 1 0 0";

// A null argument leaves that component's element out, which is how the tests build incomplete
// matrices. The texts go in unescaped, so a caller can pass line breaks or character references
// for the XML reader to resolve.
std::string matrixOf(const char* origin, const char* x, const char* y, const char* z) {
    std::string m = "<matrix>";
    if (origin) m += std::string("<origin>") + origin + "</origin>";
    if (x) m += std::string("<xAxis>") + x + "</xAxis>";
    if (y) m += std::string("<yAxis>") + y + "</yAxis>";
    if (z) m += std::string("<zAxis>") + z + "</zAxis>";
    return m + "</matrix>";
}

// Writes the entries row by row, so the origin, kept in column 3, is spread over the rows instead
// of standing together.
std::string matrixLine(const ZoGeMatrix3d& m) {
    std::string line = "pushMatrixTransform";
    for (const auto& row : m.entry)
        for (double v : row) line += " " + zorecord::formatNumber(v);
    return line;
}

// An empty expected list means that the element is skipped with its content: no push, no line, no
// pop. Type names must match exactly, in case and without a trailing space, and each element has
// its own set: ViewportLocalOrigin is refused for a position but is 3 for a scale, while 4 is
// WorldWithScreenOffset for a position and ScreenLocalOrigin for a scale.
TEST(Transform, HostTransformsPushAndPop) {
    struct Case {
        std::string element;
        Lines expected;
    };
    // A std::string, because two string literals cannot be joined with +.
    const std::string d = kDrawn;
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

// An angle of 1e-6 of either sign already adds a matrix after the orientation, while the 5e-7 of
// the test above pushes the orientation alone. Each push needs its own pop, hence two at the end.
TEST(Transform, RotationAboveTheThresholdPushesTwoAndPopsTwo) {
    for (double angle : {0.5, 1e-6, -1e-6}) {
        ZoGeMatrix3d rotation;
        // The element below names no zAxis, so this also fixes the default axis as 0,0,1.
        rotation.setToRotation(angle, ZoGeVector3d(0, 0, 1), ZoGePoint3d::kOrigin);
        // The angle passes through text, and the matrix lines agree only if it reads back as the
        // same double.
        const std::string element = "<rotateTransform type='ZAxis' angle='" + zorecord::formatNumber(angle) +
                                    "'>" + kDrawn + "</rotateTransform>";
        EXPECT_EQ(drawLines(inGraphics(element)),
                  (Lines{"pushOrientationTransform 2", matrixLine(rotation), kLine, "popTransform", "popTransform"}))
            << angle;
    }
}

TEST(Transform, RotationMatrixIsRightHanded) {
    ZoGeMatrix3d rotation;
    // A quarter turn about an axis of length 2: the length must not scale the result, so 1,0,5
    // goes to 0,1,5. The other hand would give y = -1.
    rotation.setToRotation(std::acos(-1.0) / 2, ZoGeVector3d(0, 0, 2), ZoGePoint3d::kOrigin);
    const ZoGePoint3d p = rotation.transform(ZoGePoint3d(1, 0, 5));
    // The cosine of the rounded quarter turn is not exactly zero, hence a tolerance.
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);
    EXPECT_NEAR(p.z, 5, 1e-12);
    // About an axis through another centre.
    rotation.setToRotation(std::acos(-1.0), ZoGeVector3d(0, 0, 1), ZoGePoint3d(1, 1, 0));
    // The point lies 1 to the right of the centre 1,1,0, so half a turn puts it 1 to the left, at
    // 0,1,0.
    const ZoGePoint3d q = rotation.transform(ZoGePoint3d(2, 1, 0));
    EXPECT_NEAR(q.x, 0, 1e-12);
    EXPECT_NEAR(q.y, 1, 1e-12);
}

TEST(Transform, MatrixPushesTheCoordinateSystemOfItsComponents) {
    ZoGeMatrix3d expected;
    expected.setCoordSystem(ZoGePoint3d(0, 0, 0), ZoGeVector3d(0, 1, 0), ZoGeVector3d(-1, 0, 0),
                            ZoGeVector3d(0, 0, 1));
    // Axes in columns, origin in column 3.
    EXPECT_EQ(expected.entry[0][1], -1.0);
    // The x axis 0,1,0 fills column 0 and the y axis -1,0,0 fills column 1. Axes stored in rows
    // would swap these two signs.
    EXPECT_EQ(expected.entry[1][0], 1.0);
    EXPECT_EQ(drawLines(inGraphics("<transform>" + matrixOf("0,0,0", "0,1,0", "-1,0,0", "0,0,1") + kDrawn +
                                   "</transform>")),
              (Lines{matrixLine(expected), kLine, "popTransform"}));

    ZoGeMatrix3d moved;
    moved.setCoordSystem(ZoGePoint3d(7, 8, 9), ZoGeVector3d(1, 0, 0), ZoGeVector3d(0, 1, 0), ZoGeVector3d(0, 0, 1));
    EXPECT_EQ(moved.entry[0][3], 7.0);
    // Line breaks around the origin and a comma written as a character reference must not change
    // the values read. With no graphics inside, the matrix is still pushed and popped.
    EXPECT_EQ(drawLines(inGraphics("<transform>" + matrixOf("\r\n7,8,9\r\n", "1,0,0", "0&#44;1,0", "0,0,1") +
                                   "</transform>")),
              (Lines{matrixLine(moved), "popTransform"}));
}

TEST(Transform, GraphicsNeedAnAppliedMatrix) {
    const std::string complete = matrixOf("0,0,0", "1,0,0", "0,1,0", "0,0,1");
    // Before the matrix, with an incomplete matrix, or an unreadable component: skipped.
    EXPECT_EQ(drawLines(inGraphics(std::string("<transform>") + kDrawn + complete + "</transform>")),
              (Lines{matrixLine(ZoGeMatrix3d()), "popTransform"}));
    // Without a zAxis nothing is pushed, so there is no pop either.
    EXPECT_TRUE(drawLines(inGraphics("<transform>" + matrixOf("0,0,0", "1,0,0", "0,1,0", nullptr) + kDrawn +
                                     "</transform>"))
                    .empty());
    // Here the zAxis is present but has only two of its three numbers, which counts the same as a
    // missing one.
    EXPECT_TRUE(drawLines(inGraphics("<transform>" + matrixOf("0,0,0", "1,0,0", "0,1,0", "0,0") + kDrawn +
                                     "</transform>"))
                    .empty());
}

TEST(Transform, SeveralMatricesArePoppedAtTheEnd) {
    const std::string complete = matrixOf("0,0,0", "1,0,0", "0,1,0", "0,0,1");
    const std::string incomplete = matrixOf("0,0,0", nullptr, nullptr, nullptr);
    zorecord::RecordingHost host;
    ZoGiXmlDrawStream drawable;
    drawable.setXmlString(inGraphics("<transform>" + complete + complete + incomplete + kDrawn + complete + kDrawn +
                                     "</transform><line start='9,9,9' end='9,9,9'/>")
                              .c_str());
    // Draws on a host of its own, not through drawLines, so that the transform depth can be asked
    // for afterwards.
    host.draw(drawable);
    const Lines& lines = host.lines();
    // Three pushes, the graphics after the incomplete matrix skipped, three pops before the last line.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[3], kLine);
    EXPECT_EQ(lines[4], "popTransform");
    EXPECT_EQ(lines[7], "drawPolyline 2 9 9 9 9 9 9");
    EXPECT_EQ(host.transformDepth(), 0);
}

// The outer push comes first, and both pops wait until the line inside the inner element is drawn.
TEST(Transform, NestedTransformsPopInReverseOrder) {
    EXPECT_EQ(drawLines(inGraphics("<positionTransform type='World' offset='1,0,0'><graphics>"
                                   "<scaleTransform type='Screen' extents='2,2,2'>" +
                                   std::string(kDrawn) +
                                   "</scaleTransform></graphics></positionTransform>")),
              (Lines{"pushPositionTransform 0 1 0 0", "pushScaleTransform 2 2 2 2", kLine, "popTransform",
                     "popTransform"}));
}

}  // namespace
