// The test kit's check, pick and ids, used as a plug-in developer's test
// uses them: through the header-only face over the kit's shared library,
// with the drawable of the shared library.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "inspect/ZoDrawKit.h"

namespace {

// A kitchen plan with one problem of each kind check tells apart: an
// unknown attribute, an unreadable value, and a duplicate id (a warning).
const char kKitchen[] =
    "<drawable cursor=\"select\">\n"
    "  <graphics id=\"room:kitchen\" color=\"#C0C0C0\">\n"
    "    <polyline isClosed=\"true\">\n"
    "      <vertices><vertex>0,0,0</vertex><vertex>40,0,0</vertex><vertex>40,30,0</vertex></vertices>\n"
    "    </polyline>\n"
    "  </graphics>\n"
    "  <graphics id=\"counter\" color=\"#804000\" fill=\"solid\">\n"
    "    <circle center=\"10,10,0\" radius=\"abc\"/>\n"
    "  </graphics>\n"
    "  <graphics id=\"counter\">\n"
    "    <line start=\"0,0,0\" end=\"5,5,0\"/>\n"
    "  </graphics>\n"
    "</drawable>\n";

TEST(KitCheck, ProblemsComeAsValuesInDocumentOrder) {
    const std::vector<zodrawkit::Problem> problems = zodrawkit::check(kKitchen);
    ASSERT_EQ(problems.size(), 3u);

    const zodrawkit::Problem& unknown = problems[0];
    EXPECT_EQ(unknown.line, 7);
    EXPECT_EQ(unknown.column, 48);
    EXPECT_EQ(unknown.path, "/drawable/graphics[2]");
    EXPECT_EQ(unknown.id, "counter");
    EXPECT_EQ(unknown.element, "graphics");
    EXPECT_EQ(unknown.attribute, "fill");
    EXPECT_EQ(unknown.severity, zodrawkit::Severity::error);
    EXPECT_NE(unknown.message.find("unknown attribute 'fill'"), std::string::npos) << unknown.message;

    const zodrawkit::Problem& unreadable = problems[1];
    EXPECT_EQ(unreadable.line, 8);
    EXPECT_EQ(unreadable.column, 38);
    EXPECT_EQ(unreadable.path, "/drawable/graphics[2]/circle[1]");
    EXPECT_EQ(unreadable.attribute, "radius");
    EXPECT_EQ(unreadable.value, "abc");
    EXPECT_NE(unreadable.message.find("draws nothing of 'circle'"), std::string::npos) << unreadable.message;

    const zodrawkit::Problem& duplicate = problems[2];
    EXPECT_EQ(duplicate.line, 10);
    EXPECT_EQ(duplicate.path, "/drawable/graphics[3]");
    EXPECT_EQ(duplicate.severity, zodrawkit::Severity::warning);

    EXPECT_TRUE(zodrawkit::check("<drawable><graphics><line start='0,0,0' end='1,0,0'/></graphics></drawable>").empty());
}

TEST(KitCheck, ACheckerStopsWhenAskedAndHandsBackWhatItsCallbackThrows) {
    zodrawkit::Checker checker;
    int seen = 0;
    EXPECT_FALSE(checker.each(kKitchen, [&seen](const zodrawkit::Problem&) { return ++seen < 2; }));
    EXPECT_EQ(seen, 2);
    EXPECT_THROW(checker.each(kKitchen, [](const zodrawkit::Problem&) -> bool { throw std::logic_error("mine"); }),
                 std::logic_error);
    // The checker is still good for the next document.
    EXPECT_EQ(checker.problems(kKitchen).size(), 3u);
}

TEST(KitCheck, AnotherSchemaIsJudgedOnItsOwn) {
    const std::string bare =
        "<grammar xmlns='http://relaxng.org/ns/structure/1.0'><start><element name='drawable'>"
        "<zeroOrMore><element name='graphics'><empty/></element></zeroOrMore></element></start></grammar>";
    zodrawkit::Checker strict(bare, "bare.rng");
    const std::vector<zodrawkit::Problem> problems = strict.problems("<drawable>\n<graphics color='red'/></drawable>");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, 2);
    EXPECT_EQ(problems[0].attribute, "color");
    // Only the schema's own verdict: nothing of what the library would do.
    EXPECT_EQ(problems[0].message.find("library"), std::string::npos) << problems[0].message;

    try {
        zodrawkit::Checker broken("<element", "broken.rng");
        FAIL() << "a schema that is not XML was taken";
    } catch (const zodrawkit::Error& e) {
        EXPECT_EQ(e.code(), ZoKitSchemaNotXml);
        EXPECT_EQ(std::string(e.what()).rfind("the schema 'broken.rng' is not well-formed XML", 0), 0u) << e.what();
        EXPECT_EQ(e.reason().rfind("is not well-formed XML", 0), 0u);
    }
}

#if defined(ZODRAW_KIT_VIEWS)

// A wall along the bottom and a door (a circle) above it, drawn on the 800
// pixels wide image render draws by default.
const char kPlan[] =
    "<drawable>"
    "<graphics id='wall:1'><line start='0,0,0' end='10,0,0'/></graphics>"
    "<graphics id='door:2' color='#00FF00'><circle center='5,5,0' radius='2'/></graphics>"
    "<graphics id='mark:3' color='#FF0000'><line start='0,5,0' end='10,5,0'/></graphics>"
    "</drawable>";

TEST(KitIds, EveryIdWithItsWorldAndPixelBoxes) {
    ASSERT_TRUE(zodrawkit::hasViews());
    ZoGiXmlDrawStream drawable;
    drawable.setXmlString(kPlan);
    const zodrawkit::Ids ids = zodrawkit::ids(drawable);
    EXPECT_EQ(ids.image.width, 800);
    ASSERT_EQ(ids.places.size(), 3u);
    EXPECT_EQ(ids.places[0].marker, 1);
    EXPECT_EQ(ids.places[0].id, "wall:1");
    EXPECT_EQ(ids.places[1].id, "door:2");
    const zodrawkit::IdPlace& door = ids.places[1];
    ASSERT_TRUE(door.haveWorld);
    EXPECT_DOUBLE_EQ(door.worldLow[0], 3);
    EXPECT_DOUBLE_EQ(door.worldHigh[1], 7);
    ASSERT_TRUE(door.havePixels);
    EXPECT_LT(door.left, door.right);
    EXPECT_LT(door.top, door.bottom);

    // A 3D view draws isometrically; the host's one 3D answer is the
    // caller's again afterwards.
    DidazOD::setIs3DView(false);
    zodrawkit::ViewOptions isometric;
    isometric.threeDimensional = true;
    const zodrawkit::Ids seen3d = zodrawkit::ids(drawable, isometric);
    EXPECT_FALSE(DidazOD::is3DView());
    EXPECT_NE(seen3d.places[1].left, door.left);

    // A smaller image shrinks the boxes with it.
    zodrawkit::ViewOptions small;
    small.width = 100;
    const zodrawkit::Ids shrunk = zodrawkit::ids(drawable, small);
    EXPECT_EQ(shrunk.image.width, 100);
    EXPECT_LT(shrunk.places[1].right - shrunk.places[1].left, door.right - door.left);
}

TEST(KitPick, TheTopmostIdFirstAndEveryIdInTheAperture) {
    ZoGiXmlDrawStream drawable;
    drawable.setXmlString(kPlan);
    const zodrawkit::Ids ids = zodrawkit::ids(drawable);
    const zodrawkit::IdPlace& wall = ids.places[0];
    const zodrawkit::IdPlace& mark = ids.places[2];

    // Where the red mark crosses the door's outline, the mark is on top.
    const long crossY = mark.top;
    const long crossX = ids.places[1].left;
    const std::vector<std::string> both = zodrawkit::pick(drawable, crossX, crossY);
    ASSERT_FALSE(both.empty());
    EXPECT_EQ(both.front(), "mark:3");

    // On the wall: the wall alone; well away from everything: nothing,
    // until the aperture reaches the wall.
    EXPECT_EQ(zodrawkit::pick(drawable, (wall.left + wall.right) / 2, wall.top), std::vector<std::string>{"wall:1"});
    const long above = wall.top - 20;
    EXPECT_TRUE(zodrawkit::pick(drawable, wall.left + 5, above).empty());
    zodrawkit::PickOptions wide;
    wide.aperture = 25;
    EXPECT_EQ(zodrawkit::pick(drawable, wall.left + 5, above, wide), std::vector<std::string>{"wall:1"});
}

TEST(KitPick, WhatCannotBeAnsweredIsAnErrorWithRendersMessage) {
    ZoGiXmlDrawStream drawable;
    drawable.setXmlString(kPlan);
    try {
        zodrawkit::pick(drawable, 800, 0);
        FAIL() << "a point outside the image was picked";
    } catch (const zodrawkit::Error& e) {
        EXPECT_EQ(e.code(), ZoKitOutsideImage);
        EXPECT_NE(std::string(e.what()).find("lies outside the 800 x "), std::string::npos) << e.what();
    }
    zodrawkit::ViewOptions fit;
    fit.haveFitId = true;
    fit.fitId = "nope";
    try {
        zodrawkit::ids(drawable, fit);
        FAIL() << "an id that draws nothing was fitted";
    } catch (const zodrawkit::Error& e) {
        EXPECT_EQ(e.code(), ZoKitNothingShown);
        EXPECT_EQ(std::string(e.what()), "--fit-id: no geometry with the id 'nope' is drawn");
    }
}

#else

// Built without cairo, the kit says so instead of answering.
TEST(KitPick, AKitWithoutCairoSaysItHasNoPickOrIds) {
    EXPECT_FALSE(zodrawkit::hasViews());
    ZoGiXmlDrawStream drawable;
    drawable.setXmlString("<drawable><graphics id='a'><line start='0,0,0' end='1,0,0'/></graphics></drawable>");
    try {
        zodrawkit::pick(drawable, 0, 0);
        FAIL() << "pick answered without cairo";
    } catch (const zodrawkit::Error& e) {
        EXPECT_EQ(e.code(), ZoKitNoViews);
    }
    EXPECT_THROW(zodrawkit::ids(drawable), zodrawkit::Error);
}

#endif

}  // namespace
