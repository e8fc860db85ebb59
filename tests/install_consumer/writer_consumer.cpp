// Uses the installed document writer as a plug-in would: builds a document,
// stores it, draws it on the installed recording kit, catches the writer's
// refusal thrown from inside the library, and asks the loaded library for
// its version.
#include <cstdio>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

#include "writer/ZoDrawDocument.h"
#include "testkit/recording_host.h"

namespace {
// Returns 1 so that main can report and leave in one statement, with a failing exit status.
int fail(const char* what) {
    std::printf("writer_consumer: %s\n", what);
    return 1;
}
}  // namespace

int main() {
    // An XML parser turns a literal tab or line break inside an attribute into a space, so these
    // ids come back unchanged only if the writer puts them out as character references.
    const char* const ids[] = {"wall\t12", "line1\nline2", "a\r\nb"};
    ZoDrawDocument document;
    document.cursor("select");
    // One graphics per id, in array order, which is what ties the markers below to the ids.
    for (const char* id : ids) document.graphics().id(id).color({0xC0, 0x40, 0}).line({0, 0, 0}, {10, 0, 0});
    ZoGiXmlDrawStream drawable;
    document.storeIn(drawable);
    std::ostringstream stream;
    stream << document;
    if (stream.str() != drawable.xmlString()) return fail("the stream and the drawable differ");
    const std::string trace = zorecord::trace(drawable);
    if (trace.find("drawPolyline 2 0 0 0 10 0 0") == std::string::npos) return fail("nothing drawn");
    // Markers start at 1 and the array at 0, so marker 2 must give back ids[1].
    for (int marker = 1; marker <= 3; ++marker) {
        const char* id = drawable.getIdNameByGsMarker(marker);
        if (id == nullptr || std::strcmp(id, ids[marker - 1]) != 0) return fail("an id did not come back");
    }

    try {
        // Byte 1 is not allowed in XML 1.0 even as a character reference, so refusing it is the
        // only answer. The return below is reached only when nothing was thrown.
        document.graphics().id("nul\x01");
        return fail("a control byte was not refused");
    } catch (const ZoDrawWriteError& error) {
        if (std::strcmp(error.element(), "graphics") != 0 || std::strcmp(error.attribute(), "id") != 0)
            return fail("the refusal names the wrong place");
    }
    try {
        document.graphics().circle({0, 0, 0}, std::numeric_limits<double>::infinity());
        return fail("an infinite radius was not refused");
    } catch (const std::exception& error) {
        // Caught by its standard base class here, so the attribute is looked for in the message
        // text.
        if (std::strstr(error.what(), "radius") == nullptr) return fail("the message does not name the attribute");
    }

    const ZoDrawStreamVersionNumbers version = ZoDrawStreamVersion();
    // The macros were fixed when this program was compiled, while the functions answer from the
    // library that was loaded; a header and library from different releases differ here.
    if (std::strcmp(ZoDrawStreamVersionText(), ZODRAWSTREAM_VERSION_STRING) != 0 ||
        version.major != ZODRAWSTREAM_VERSION_MAJOR || version.minor != ZODRAWSTREAM_VERSION_MINOR ||
        version.patch != ZODRAWSTREAM_VERSION_PATCH)
        return fail("the loaded library reports another version");
    std::printf("writer_consumer: ok %s\n", ZoDrawStreamVersionText());
    return 0;
}
