// The graphics element: traits applied and restored, markers, line types.
#include <gtest/gtest.h>

#include "support/draw_helpers.h"

namespace {

using Lines = std::vector<std::string>;
using zotest::drawLines;

// Both strings go into the markup verbatim, so a caller's quotes must pair up and its body must be
// well formed.
Lines drawGraphics(const std::string& attributes, const std::string& body = "") {
    return drawLines("<drawable><graphics " + attributes + ">" + body + "</graphics></drawable>");
}

// Not even a restore is expected: one is due only for a trait that the element applied.
TEST(Graphics, WithoutAttributesChangesNothing) { EXPECT_TRUE(drawGraphics("").empty()); }

// Applies follow the attributes as written. The restores run colour, marker, line type, weight,
// fill, which for this input is also the reverse of the attributes.
// SameTraitTwiceRestoresTheValueBeforeTheElement, where colour is both set and restored before
// weight, tells a fixed order from a reversed one.
TEST(Graphics, RestoresInAFixedOrderWhateverTheAttributeOrder) {
    // Fresh recording traits: colour 0 0 0, line type 0, weight 0, fill 0, marker 0.
    const Lines expected = {"applyFill 1",        "applyLineWeight 7", "applyLineType 1",
                            "applyMarker 1",      "applyColor 255 0 0", "applyColor 0 0 0",
                            "applyMarker 0",      "applyLineType 0",   "applyLineWeight 0",
                            "applyFill 0"};
    EXPECT_EQ(drawGraphics("filled='true' lineweight='7' linetype='Dashed' id='x' color='#FF0000'"), expected);
}

TEST(Graphics, NestedElementsBehaveLikeAStack) {
    // Closing the inner element returns to the outer red, 255 0 0, not to the initial 0 0 0, so
    // the second line is drawn in red.
    EXPECT_EQ(drawGraphics("color='#FF0000'", "<graphics color='#00FF00'><line start='0,0,0' end='1,0,0'/>"
                                              "</graphics><line start='2,0,0' end='3,0,0'/>"),
              (Lines{"applyColor 255 0 0", "applyColor 0 255 0", "drawPolyline 2 0 0 0 1 0 0",
                     "applyColor 255 0 0", "drawPolyline 2 2 0 0 3 0 0", "applyColor 0 0 0"}));
}

TEST(Graphics, AttributeValues) {
    struct Case {
        const char* attributes;
        Lines expected;
    };
    // An empty list means neither an apply nor a restore. A line type that isn't recognised, such
    // as 'dashed' in lower case, still applies 0 and is restored, while a weight or colour that
    // can't be read is skipped altogether. Only the exact text 'true' gives fill 1; the other
    // values here, even the empty one, give 2.
    const Case cases[] = {
        {"linetype='Dashed'", {"applyLineType 1", "applyLineType 0"}},
        {"linetype='dashed'", {"applyLineType 0", "applyLineType 0"}},
        {"linetype='Solid_6_Pixels_Blank_6_Pixels'", {"applyLineType 32", "applyLineType 0"}},
        {"linetype='Sparse_Dot'", {"applyLineType 16", "applyLineType 0"}},
        {"filled='true'", {"applyFill 1", "applyFill 0"}},
        {"filled='True'", {"applyFill 2", "applyFill 0"}},
        {"filled='1'", {"applyFill 2", "applyFill 0"}},
        {"filled=''", {"applyFill 2", "applyFill 0"}},
        {"lineweight='-3'", {"applyLineWeight -3", "applyLineWeight 0"}},
        {"lineweight='heavy'", {}},
        {"color='red'", {}},
        {"color='0x0000FF'", {"applyColor 0 0 255", "applyColor 0 0 0"}},
        {"colour='#FF0000' Color='#FF0000'", {}},
    };
    // The attributes are streamed because a mismatch alone wouldn't tell which row failed.
    for (const Case& c : cases) EXPECT_EQ(drawGraphics(c.attributes), c.expected) << c.attributes;
}

TEST(Graphics, LineTypeNeedsDrawableTraits) {
    zorecord::RecordingOptions options;
    options.entityTraitsOnly = true;
    // The line type leaves no trace, not even a restore, yet the colour beside it still works.
    EXPECT_EQ(drawLines("<drawable><graphics linetype='Dashed' color='#010203'/></drawable>", options),
              (Lines{"applyColor 1 2 3", "applyColor 0 0 0"}));
}

// Each trait is restored once, to its value on entry: colour goes from 0 255 0 straight to 0 0 0,
// and the marker from 3 to 1, without passing through 2.
TEST(Graphics, SameTraitTwiceRestoresTheValueBeforeTheElement) {
    // One element can carry a trait twice under different prefixes.
    EXPECT_EQ(drawLines("<drawable xmlns:q='urn:q'><graphics color='#FF0000' q:color='#00FF00' "
                        "lineweight='5' q:lineweight='9'/></drawable>"),
              (Lines{"applyColor 255 0 0", "applyColor 0 255 0", "applyLineWeight 5", "applyLineWeight 9",
                     "applyColor 0 0 0", "applyLineWeight 0"}));
    // Two ids take two markers and both are undone.
    EXPECT_EQ(zotest::traceText("<drawable xmlns:q='urn:q'><graphics id='a'><graphics id='b' q:id='c'/>"
                                "</graphics></drawable>"),
              "applyMarker 1\napplyMarker 2\napplyMarker 3\napplyMarker 1\napplyMarker 0\n"
              "cursor \"\"\nid 1 \"a\"\nid 2 \"b\"\nid 3 \"c\"\n");
}

TEST(Graphics, MarkersFollowDocumentOrderAndNest) {
    // Marker numbers aren't reused: after the return to 0 the next id takes 3. The middle element
    // has no id and so makes no call.
    EXPECT_EQ(zotest::traceText("<drawable><graphics id='outer'><graphics id='inner'/>"
                                "<graphics/></graphics><graphics id='R&amp;D'/></drawable>"),
              "applyMarker 1\napplyMarker 2\napplyMarker 1\napplyMarker 0\napplyMarker 3\napplyMarker 0\n"
              "cursor \"\"\nid 1 \"outer\"\nid 2 \"inner\"\nid 3 \"R&D\"\n");
}

TEST(Graphics, VerticesDirectlyInsideDrawNothing) {
    EXPECT_TRUE(drawGraphics("", "<vertices><vertex>0,0,0</vertex><vertex>1,1,1</vertex></vertices>").empty());
}

}  // namespace
