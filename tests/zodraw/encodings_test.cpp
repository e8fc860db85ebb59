// check and trace read a document's declared encoding as the library does,
// on every platform: one parser set-up serves them both.
#include <gtest/gtest.h>

#include <string>

#include "zodraw/tool_runner.h"

namespace {

TEST(Encodings, CheckAcceptsWhatTraceDraws) {
    // windows-1252: 0x80 is the euro sign, 0x93 and 0x94 curly quotes.
    const std::string document =
        "<?xml version='1.0' encoding='windows-1252'?>\n"
        "<drawable cursor='\x80'>\n<graphics id='\x93q\x94'>\n<line start='0,0,0' end='1,0,0'/>\n</graphics>\n"
        "</drawable>\n";
    const std::string path = zotool::writeScratch(".xml", document);

    const zotool::ToolResult check = zotool::runZodraw({"check", path});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_EQ(check.err.find("ncoding"), std::string::npos) << check.err;

    const zotool::ToolResult trace = zotool::runZodraw({"trace", path});
    ASSERT_EQ(trace.status, 0) << trace.err;
    EXPECT_NE(trace.out.find("id 1 \"\\xE2\\x80\\x9Cq\\xE2\\x80\\x9D\""), std::string::npos) << trace.out;
    EXPECT_NE(trace.out.find("drawPolyline"), std::string::npos) << trace.out;
}

}  // namespace
