// Lines, polylines, polygons and circles.
#include <gtest/gtest.h>

#include "support/draw_helpers.h"

namespace {

using Lines = std::vector<std::string>;
using zotest::drawLines;
using zotest::inGraphics;

// Both arguments go into the markup unescaped, so a caller can pass several attributes, a
// namespace declaration, or vertex texts holding CDATA, character references and child elements.
// With no attributes the tag becomes "<polyline >", which is still well-formed.
std::string polyline(const std::string& attributes, const std::vector<std::string>& vertexTexts) {
    std::string body = "<polyline " + attributes + "><vertices>";
    for (const std::string& v : vertexTexts) body += "<vertex>" + v + "</vertex>";
    return body + "</vertices></polyline>";
}

// An empty list means that the element must draw nothing. A start, end, centre or radius that is
// absent or unreadable drops the whole line or circle, while an unreadable normal falls back to 0
// 0 1. An unreadable vertex drops only itself: "0,0,0", "1,2", "5,5,0" leaves two points. A closed
// polyline needs three vertices to become a polygon; with two it is drawn open, with one not at
// all.
TEST(Geometry, DrawRules) {
    struct Case {
        std::string body;
        Lines expected;
    };
    // The number after drawPolyline or drawPolygon is the point count, followed by x y z for each
    // point. drawCircle lists centre, radius and normal.
    const Case cases[] = {
        {"<line start='0,0,0' end='10,0,0'/>", {"drawPolyline 2 0 0 0 10 0 0"}},
        {"<line end='10,0,0' start='1,2,3'/>", {"drawPolyline 2 1 2 3 10 0 0"}},
        {"<line start='0,0,0'/>", {}},
        {"<line start='0,0,0' end='1,2'/>", {}},
        {"<line start='4,4,4' end='4,4,4'/>", {"drawPolyline 2 4 4 4 4 4 4"}},
        {polyline("isClosed='true'", {"0,0,0", "1,0,0", "1,1,0"}), {"drawPolygon 3 0 0 0 1 0 0 1 1 0"}},
        {polyline("isClosed='true'", {"0,0,0", "1,0,0"}), {"drawPolyline 2 0 0 0 1 0 0"}},
        {polyline("isClosed='true'", {"0,0,0"}), {}},
        {polyline("isClosed='True'", {"0,0,0", "1,0,0", "1,1,0"}), {"drawPolyline 3 0 0 0 1 0 0 1 1 0"}},
        // Given twice: a value that is not true does not reopen a closed figure.
        {polyline("xmlns:q='urn:q' isClosed='true' q:isClosed='false'", {"0,0,0", "1,0,0", "1,1,0"}),
         {"drawPolygon 3 0 0 0 1 0 0 1 1 0"}},
        {polyline("xmlns:q='urn:q' q:isClosed='false' isClosed='true'", {"0,0,0", "1,0,0", "1,1,0"}),
         {"drawPolygon 3 0 0 0 1 0 0 1 1 0"}},
        {polyline("", {"0,0,0", "1,2", "5,5,0"}), {"drawPolyline 2 0 0 0 5 5 0"}},
        {polyline("", {" \n 0.5,0,0 \n", "\t1,1e2,-0"}), {"drawPolyline 2 0.5 0 0 1 100 0"}},
        {"<polyline><vertices><vertex>0,0,0</vertex><vertex>1,0,0</vertex><vertex>2,0,0</vertex></vertices>"
         "<vertices><vertex>5,5,5</vertex><vertex>6,6,6</vertex><vertex>7,7,7</vertex></vertices></polyline>",
         {"drawPolyline 3 0 0 0 1 0 0 2 0 0", "drawPolyline 3 5 5 5 6 6 6 7 7 7"}},
        {"<polyline isClosed='true'/>", {}},
        {"<circle center='1,1,0' radius='2'/>", {"drawCircle 1 1 0 2 0 0 1"}},
        {"<circle center='1,1,0' radius='2' normal='0,1,0'/>", {"drawCircle 1 1 0 2 0 1 0"}},
        {"<circle center='1,1,0' radius='2' normal='up'/>", {"drawCircle 1 1 0 2 0 0 1"}},
        {"<circle center='1,1,0' radius='wide'/>", {}},
        {"<circle radius='2'/>", {}},
        {"<circle center='0,0,0' radius='-1.5'/>", {"drawCircle 0 0 0 -1.5 0 0 1"}},
        // Children of line and circle are never read.
        {"<line start='0,0,0' end='1,0,0'><line start='5,5,5' end='6,6,6'/></line>", {"drawPolyline 2 0 0 0 1 0 0"}},
    };
    // The rows have no names, so the markup itself is printed to identify a failing one. EXPECT
    // rather than ASSERT lets the later rows run.
    for (const Case& c : cases) EXPECT_EQ(drawLines(inGraphics(c.body)), c.expected) << c.body;
}

// The skipped line and circle are both complete and would draw inside graphics, so only their
// position can keep them out of the result.
TEST(Geometry, GeometryOutsideGraphicsIsSkipped) {
    EXPECT_EQ(drawLines("<drawable><line start='0,0,0' end='1,0,0'/><circle center='0,0,0' radius='1'/>"
                        "<graphics><line start='2,0,0' end='3,0,0'/></graphics></drawable>"),
              (Lines{"drawPolyline 2 2 0 0 3 0 0"}));
}

TEST(Geometry, VertexTextSplitByTheParserStillReads) {
    // CR LF line breaks, a character reference and a comment each make the
    // parser deliver a vertex text in several pieces.
    const std::string crlf = "<drawable>\r\n<graphics>\r\n<polyline>\r\n<vertices>\r\n"
                             "<vertex>\r\n1,2,3\r\n</vertex>\r\n<vertex>\r\n4,5,6\r\n</vertex>\r\n"
                             "</vertices>\r\n</polyline>\r\n</graphics>\r\n</drawable>\r\n";
    EXPECT_EQ(drawLines(crlf), (Lines{"drawPolyline 2 1 2 3 4 5 6"}));
    // Both &#44; and &#x2C; stand for a comma. The pieces must be joined before the coordinates
    // are read, since "4,5" alone, ahead of the comment, is not a point.
    EXPECT_EQ(drawLines(inGraphics(polyline("", {"1&#44;2,3", "4,5<!-- five -->,6", "7,8&#x2C;9"}))),
              (Lines{"drawPolyline 3 1 2 3 4 5 6 7 8 9"}));
}

// In the second row "1," and "2,3" on either side of the skipped element join to 1,2,3, and the
// vertex nested in it adds no point. The third row puts a whole vertex in a skipped sibling and
// stray text before, between and after the real ones.
TEST(Geometry, VertexTextAroundOtherMarkup) {
    // Text reaches a vertex however the parser delivers it, never from a
    // skipped descendant, and text between the vertices reaches none.
    struct Case {
        std::string document;
        Lines expected;
    };
    const Case cases[] = {
        {inGraphics(polyline("", {"<![CDATA[1,2,3]]>", "4,<![CDATA[5]]>,6"})), {"drawPolyline 2 1 2 3 4 5 6"}},
        {inGraphics(polyline("", {"1,<skip>9,9<vertex>8,8,8</vertex></skip>2,3", "4,5,6"})),
         {"drawPolyline 2 1 2 3 4 5 6"}},
        {inGraphics("<polyline><vertices>0,<vertex>1,2,3</vertex><skip><vertex>7,7,7</vertex>9</skip>"
                    "<![CDATA[0,0,0]]><vertex>4,5,6</vertex>,9</vertices></polyline>"),
         {"drawPolyline 2 1 2 3 4 5 6"}},
    };
    for (const Case& c : cases) EXPECT_EQ(drawLines(c.document), c.expected) << c.document;
}

}  // namespace
