// Whole documents against their full expected trace, and the parser's limits.
#include <gtest/gtest.h>
#include <libxml/parserInternals.h>

#include "platform/limits.h"
#include "support/draw_helpers.h"

namespace {

// Inner traits are undone before the outer ones go on: the filled graphics sets fill 1 and returns
// to 0, and hole takes marker 2 and hands back 1. The line inside misspelt has no trace line, so
// an unknown element takes its content with it.
TEST(Document, CombinedElementsGiveTheFullExpectedTrace) {
    const char* document = R"(<?xml version="1.0"?>
<drawable cursor="pick">
  <graphics id="plate" color="#102030" linetype="Dashed" lineweight="50">
    <line start="0,0,0" end="10,0,0"/>
    <positionTransform type="Screen" offset="1,2,3">
      <graphics filled="true">
        <polyline isClosed="true">
          <vertices><vertex>0,0,0</vertex><vertex>1,0,0</vertex><vertex>1,1,0</vertex></vertices>
        </polyline>
      </graphics>
    </positionTransform>
    <rotateTransform type="ZAxis" angle="0">
      <graphics id="hole"><circle center="5,5,0" radius="0.25"/></graphics>
    </rotateTransform>
    <misspelt><line start="0,0,0" end="1,1,1"/></misspelt>
  </graphics>
</drawable>
)";
    // The rotation angle of 0 gives an orientation push with no matrix push after it. At the outer
    // end the colour is put back before the marker, although the marker was applied first. The
    // cursor and ids come after the drawing calls.
    EXPECT_EQ(zotest::traceText(document),
              "applyMarker 1\n"
              "applyColor 16 32 48\n"
              "applyLineType 1\n"
              "applyLineWeight 50\n"
              "drawPolyline 2 0 0 0 10 0 0\n"
              "pushPositionTransform 2 1 2 3\n"
              "applyFill 1\n"
              "drawPolygon 3 0 0 0 1 0 0 1 1 0\n"
              "applyFill 0\n"
              "popTransform\n"
              "pushOrientationTransform 2\n"
              "applyMarker 2\n"
              "drawCircle 5 5 0 0.25 0 0 1\n"
              "applyMarker 1\n"
              "popTransform\n"
              "applyColor 0 0 0\n"
              "applyMarker 0\n"
              "applyLineType 0\n"
              "applyLineWeight 0\n"
              "cursor \"pick\"\n"
              "id 1 \"plate\"\n"
              "id 2 \"hole\"\n");
}

TEST(Document, ViewportDrawDrawsTheSame) {
    const std::string document =
        "<drawable><graphics color='#FF0000'><circle center='0,0,0' radius='1'/></graphics></drawable>";
    zorecord::RecordingOptions viewport;
    viewport.viewport = true;
    EXPECT_EQ(zotest::drawLines(document, viewport), zotest::drawLines(document));
    // Colour 255 0 0, the circle and the colour put back to 0 0 0 make three lines. Without this
    // count two empty results would pass as equal.
    EXPECT_EQ(zotest::drawLines(document).size(), 3u);
}

// The limits header speaks for libxml2: it must name the limits of the
// libxml2 the library is built with.
TEST(Limits, TheLimitsHeaderNamesLibxml2sOwn) {
    EXPECT_EQ(xmlParserMaxDepth, static_cast<unsigned>(kLibxmlMaxOpenElements));
    EXPECT_EQ(static_cast<std::size_t>(XML_MAX_TEXT_LENGTH), kMaxTextBytes);
}

TEST(Limits, AttributeValuesOver10000000BytesEndThePass) {
    const auto withId = [](std::size_t length) {
        return "<drawable><graphics id='" + std::string(length, 'a') + "'/></drawable>";
    };
    // One drawable serves both draws, so the null after the second also shows that the id from the
    // first draw is no longer found.
    ZoGiXmlDrawStream drawable;
    zorecord::RecordingHost host;
    drawable.setXmlString(withId(10000000).c_str());
    host.draw(drawable);
    ASSERT_NE(drawable.getIdNameByGsMarker(1), nullptr);
    EXPECT_EQ(std::string(drawable.getIdNameByGsMarker(1)).size(), 10000000u);

    // One byte more than the id that has just come back whole.
    drawable.setXmlString(withId(10000001).c_str());
    host.draw(drawable);
    EXPECT_EQ(drawable.getIdNameByGsMarker(1), nullptr);
}

}  // namespace
