// A document traced and checked on the installed test kit by a program
// built with nothing but the flags of its pkg-config module.
#include <cstdio>
#include <string>

#include "drawable/ZoGiXmlDrawStream.h"
#include "inspect/ZoDrawKit.h"
#include "testkit/recording_host.h"

int main() {
    ZoGiXmlDrawStream drawable;
    drawable.setXmlString("<drawable><graphics id='door:4'><line start='0,0,0' end='1,0,0'/></graphics></drawable>");
    const std::string trace = zorecord::trace(drawable);
    const std::string expected =
        "applyMarker 1\n"
        "drawPolyline 2 0 0 0 1 0 0\n"
        "applyMarker 0\n"
        "cursor \"\"\n"
        "id 1 \"door:4\"\n";
    if (trace != expected) {
        std::printf("pc_recording: unexpected trace:\n%s", trace.c_str());
        return 1;
    }
    // The kit's library links too: check, through its plain functions.
    if (!zodrawkit::check(drawable.xmlString()).empty()) {
        std::printf("pc_recording: check found problems in a clean document\n");
        return 1;
    }
    std::printf("pc_recording: ok\n");
    return 0;
}
