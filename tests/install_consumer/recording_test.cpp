// A host-side developer's own test: the document their code generates,
// drawn on the installed recording kit, asserted line by line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "inspect/ZoDrawKit.h"
#include "testkit/recording_host.h"

namespace {

// Stands for the consumer's own code that writes documents.
std::string wallDocument(const char* id, double length) {
    // std::to_string always writes six decimals, so 10 becomes "10.000000" and 2.5 becomes
    // "2.500000"; the traces below still show 10 and 2.5 because they print the number that was
    // parsed. The id goes in unescaped, so it must hold no apostrophe, ampersand or less-than
    // sign.
    return "<drawable cursor='select'><graphics id='" + std::string(id) +
           "' color='#C04000' lineweight='50'><line start='0,0,0' end='" + std::to_string(length) +
           ",0,0'/></graphics></drawable>";
}

// The whole trace is compared, so the order of calls counts as much as their values. The colour
// #C04000 arrives as decimal bytes: C0 is 192, 40 is 64, 00 is 0.
TEST(ConsumerDocuments, WallDrawsOneLineUnderItsId) {
    ZoGiXmlDrawStream drawable;
    drawable.setXmlString(wallDocument("wall:12", 10).c_str());
    EXPECT_EQ(zorecord::trace(drawable),
              "applyMarker 1\n"
              "applyColor 192 64 0\n"
              "applyLineWeight 50\n"
              "drawPolyline 2 0 0 0 10 0 0\n"
              "applyColor 0 0 0\n"
              "applyMarker 0\n"
              "applyLineWeight 0\n"
              "cursor \"select\"\n"
              "id 1 \"wall:12\"\n");
    EXPECT_STREQ(drawable.getIdNameByGsMarker(1), "wall:12");
}

TEST(ConsumerDocuments, ViewportDrawInA3DViewRecordsTheSameCalls) {
    ZoGiXmlDrawStream drawable;
    drawable.setXmlString(wallDocument("wall:13", 2.5).c_str());
    zorecord::RecordingOptions options;
    options.viewport = true;
    options.view3d = true;
    options.entityTraitsOnly = true;
    // The host is made here, not inside trace, so that its lines and transform depth can still be
    // read after the draw.
    zorecord::RecordingHost host(options);
    const std::string trace = zorecord::trace(drawable, host);
    ASSERT_FALSE(host.lines().empty());
    // Index 3 is the fourth call: the marker, the colour and the line weight come before the
    // geometry.
    EXPECT_EQ(host.lines()[3], "drawPolyline 2 0 0 0 2.5 0 0");
    // A depth of zero means that each transform pushed while drawing was popped again.
    EXPECT_EQ(host.transformDepth(), 0);
    EXPECT_NE(trace.find("id 1 \"wall:13\"\n"), std::string::npos) << trace;
}

// The kit's check: the consumer's generator wrote a colour the library
// cannot read.
TEST(ConsumerDocuments, CheckTellsWhereAndWhat) {
    const std::vector<zodrawkit::Problem> problems = zodrawkit::check(
        "<drawable>\n  <graphics id='wall:14' color='brick'><line start='0,0,0' end='1,0,0'/></graphics>\n</drawable>");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, 2);
    // Columns count from 1 and point at the value, not the attribute name: on the second line the
    // opening quote is column 32 and the b of brick is 33.
    EXPECT_EQ(problems[0].column, 33);
    EXPECT_EQ(problems[0].path, "/drawable/graphics[1]");
    EXPECT_EQ(problems[0].id, "wall:14");
    EXPECT_EQ(problems[0].attribute, "color");
    EXPECT_EQ(problems[0].severity, zodrawkit::Severity::error);
    EXPECT_TRUE(zodrawkit::check(wallDocument("wall:15", 3)).empty());
}

// The kit's ids and pick: what the user would click on.
TEST(ConsumerDocuments, IdsAndPickFindTheWall) {
    if (!zodrawkit::hasViews()) GTEST_SKIP() << "a test kit without pick and ids";
    ZoGiXmlDrawStream drawable;
    drawable.setXmlString(wallDocument("wall:16", 10).c_str());
    const zodrawkit::Ids ids = zodrawkit::ids(drawable);
    ASSERT_EQ(ids.places.size(), 1u);
    const zodrawkit::IdPlace& wall = ids.places[0];
    EXPECT_EQ(wall.id, "wall:16");
    ASSERT_TRUE(wall.havePixels);
    // The wall is horizontal, so the middle of its box's top edge lies on the line itself.
    EXPECT_EQ(zodrawkit::pick(drawable, (wall.left + wall.right) / 2, wall.top), std::vector<std::string>{"wall:16"});
}

}  // namespace
