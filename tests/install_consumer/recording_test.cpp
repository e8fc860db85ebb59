// A host-side developer's own test: the document their code generates,
// drawn on the installed recording kit, asserted line by line.
#include <gtest/gtest.h>

#include <string>

#include "drawable/ZoGiXmlDrawStream.h"
#include "testkit/recording_host.h"

namespace {

// Stands for the consumer's own code that writes documents.
std::string wallDocument(const char* id, double length) {
    // The id is pasted in unescaped, so it must not contain an apostrophe or other XML markup
    // characters. std::to_string writes six decimals, so 10 becomes 10.000000, which the trace
    // prints as 10.
    return "<drawable cursor='select'><graphics id='" + std::string(id) +
           "' color='#C04000' lineweight='50'><line start='0,0,0' end='" + std::to_string(length) +
           ",0,0'/></graphics></drawable>";
}

TEST(ConsumerDocuments, WallDrawsOneLineUnderItsId) {
    ZoGiXmlDrawStream drawable;
    drawable.setXmlString(wallDocument("wall:12", 10).c_str());
    // #C04000 is traced as 192 64 0. After the line, colour, marker and line weight return to
    // their starting values, and the cursor and id lines close the trace.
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
    zorecord::RecordingHost host(options);
    // The host is passed in rather than left to the trace function, so its lines and transform
    // depth can be examined afterwards.
    const std::string trace = zorecord::trace(drawable, host);
    ASSERT_FALSE(host.lines().empty());
    // Index 3 follows the marker, colour and line weight calls.
    EXPECT_EQ(host.lines()[3], "drawPolyline 2 0 0 0 2.5 0 0");
    // Zero depth means that every pushed transform was popped.
    EXPECT_EQ(host.transformDepth(), 0);
    EXPECT_NE(trace.find("id 1 \"wall:13\"\n"), std::string::npos) << trace;
}

}  // namespace
