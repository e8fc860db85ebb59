// The drawing pass: arbitrary bytes stored as a drawable's document, drawn
// once as a world draw and once as a viewport draw in a 3D view, on the
// recording host. Besides the sanitizers' own checks, every draw must leave
// the host in a consistent state:
//  - the draw reports success;
//  - no transform is popped that was not pushed;
//  - the GS markers applied are 0 and 1..n, where 1..n are exactly the
//    markers that the marker-to-id table holds afterwards;
//  - the two draws make the same calls, but for the images (a 3D view widens
//    them to a multiple of 8 pixels, which every image drawn there is);
//  - a well-formed document leaves no transform pushed and every trait as it
//    found it.
// Documents whose images announce more than kPixelBudget pixels in all are
// not drawn (see below).
#include <libxml/parser.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "engine/value_parsers.h"
#include "fuzz/fuzz_check.h"
#include "host/recording/recording_host.h"

namespace {

using Lines = std::vector<std::string>;

// Image pixels a document may announce in all, for both draws together to
// stay well within the fuzzer's memory limit and per-input time.
constexpr std::uint64_t kPixelBudget = std::uint64_t(1) << 24;

bool startsWith(const std::string& line, const char* prefix) {
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}

void checkTransformsBalance(const Lines& lines) {
    long depth = 0;
    for (const std::string& line : lines) {
        if (startsWith(line, "push")) ++depth;
        if (line == "popTransform") FUZZ_CHECK(--depth >= 0);
    }
}

void checkMarkers(const Lines& lines, const ZoGiXmlDrawStream& drawable) {
    std::int64_t entries = 0;
    while (drawable.getIdNameByGsMarker(entries + 1) != nullptr) ++entries;
    FUZZ_CHECK(drawable.getIdNameByGsMarker(0) == nullptr);
    std::int64_t highest = 0;
    for (const std::string& line : lines) {
        if (!startsWith(line, "applyMarker ")) continue;
        const std::int64_t marker = std::strtoll(line.c_str() + 12, nullptr, 10);
        FUZZ_CHECK(marker >= 0 && marker <= entries);
        // Markers are handed out in increasing order.
        if (marker > highest) {
            FUZZ_CHECK(marker == highest + 1);
            highest = marker;
        }
    }
    FUZZ_CHECK(highest == entries);
}

// The calls that do not depend on whether the view is 3D.
Lines withoutImages(const Lines& lines) {
    Lines kept;
    for (const std::string& line : lines)
        if (!startsWith(line, "drawImage ") && !startsWith(line, "pushScaleTransform2d ")) kept.push_back(line);
    return kept;
}

void checkImagesWidened(const Lines& lines) {
    for (const std::string& line : lines) {
        if (!startsWith(line, "drawImage ")) continue;
        FUZZ_CHECK(std::strtol(line.c_str() + 10, nullptr, 10) % 8 == 0);
    }
}

// What the same parser reports before anything is drawn: whether it reads
// the document to the end, and how many pixels its images announce.
struct Survey {
    bool wellFormed = false;
    std::uint64_t announcedPixels = 0;
};

void surveyElement(void* userData, const xmlChar* localName, const xmlChar*, const xmlChar*, int, const xmlChar**,
                   int attributeCount, int, const xmlChar** attributes) {
    if (std::strcmp(reinterpret_cast<const char*>(localName), "image") != 0) return;
    std::int32_t width = 0, height = 0;
    for (int i = 0; i < attributeCount; ++i) {
        const char* name = reinterpret_cast<const char*>(attributes[5 * i]);
        const char* value = reinterpret_cast<const char*>(attributes[5 * i + 3]);
        const auto length = static_cast<std::int32_t>(attributes[5 * i + 4] - attributes[5 * i + 3]);
        if (std::strcmp(name, "srcWidth") == 0) parseInt(width, value, length);
        if (std::strcmp(name, "srcHeight") == 0) parseInt(height, value, length);
    }
    if (width > 0 && height > 0) static_cast<Survey*>(userData)->announcedPixels += std::uint64_t(width) * height;
}

Survey survey(const std::string& text) {
    Survey result;
    if (text.empty()) return result;
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = surveyElement;
    // The user data is not the parser context, so the parser has no entity
    // table to fall back on, exactly as in the pass.
    result.wellFormed = xmlSAXUserParseMemory(&sax, &result, text.data(), static_cast<int>(text.size())) == 0;
    return result;
}

bool sameTraits(const zorecord::TraitState& a, const zorecord::TraitState& b) {
    return a.color == b.color && a.lineType == b.lineType && a.lineWeight == b.lineWeight &&
           a.fill == b.fill && a.marker == b.marker;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The drawable keeps the bytes up to the first zero byte.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string text(bytes.c_str());

    // An image costs memory and time in proportion to the size it announces,
    // up to the limit of 2^29 pixels (gigabytes, seconds): such documents are
    // the hostile-document tests' business; here they would only end the run
    // at the memory limit or slow the search down.
    const Survey surveyed = survey(text);
    if (surveyed.announcedPixels > kPixelBudget) return 0;

    ZoGiXmlDrawStream drawable;
    drawable.setXmlString(bytes.c_str());
    FUZZ_CHECK(text == drawable.xmlString());

    zorecord::RecordingHost world;
    FUZZ_CHECK(drawable.worldDraw(world.worldDraw()));
    checkTransformsBalance(world.lines());
    checkMarkers(world.lines(), drawable);

    DidazOD::setIs3DView(true);
    zorecord::RecordingOptions viewportOptions;
    viewportOptions.viewport = true;
    zorecord::RecordingHost viewport(viewportOptions);
    drawable.viewportDraw(viewport.viewportDraw());
    DidazOD::setIs3DView(false);
    checkTransformsBalance(viewport.lines());
    checkMarkers(viewport.lines(), drawable);
    checkImagesWidened(viewport.lines());

    FUZZ_CHECK(withoutImages(world.lines()) == withoutImages(viewport.lines()));

    if (surveyed.wellFormed) {
        const zorecord::RecordingHost fresh;
        FUZZ_CHECK(world.transformDepth() == 0);
        FUZZ_CHECK(sameTraits(world.traits(), fresh.traits()));
    }
    return 0;
}
