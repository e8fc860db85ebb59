// The drawing pass: arbitrary bytes stored as a drawable's document, drawn
// once as a world draw and once as a viewport draw in a 3D view, on the
// recording host. Besides the sanitizers' own checks, every draw must leave
// the host in a consistent state:
//  - the draw reports success;
//  - no transform is popped that was not pushed;
//  - the GS markers applied are 0 and 1..n, where 1..n are exactly the
//    markers that the marker-to-id table holds afterwards;
//  - the two draws make the same calls, but for the images: the 3D view
//    widens each to the next multiple of 8 pixels and scales it to its
//    widened size, and nothing else about it changes;
//  - a well-formed document leaves no transform pushed and every trait as it
//    found it.
// Documents whose images may take more than kPixelBudget pixels in all are
// not drawn (see below).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "values/value_parsers.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/image_survey.h"
#include "testkit/recording_host.h"
#include "image/image_decoder.h"
#include "support/trace_fields.h"

namespace {

using Lines = std::vector<std::string>;

// A 3D view widens an image's rows to a multiple of this many pixels.
constexpr std::uint64_t kThreeDimensionalRowMultiple = 8;

bool startsWith(const std::string& line, const char* prefix) {
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}

// Argument `index` of a call line (1 is the first) as the number the trace
// prints; one that is not a number fails the check.
double argument(const std::string& line, std::size_t index) {
    const std::optional<double> value = zotest::traceNumber(line, index);
    FUZZ_CHECK(value.has_value());
    return *value;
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
        const double number = argument(line, 1);
        FUZZ_CHECK(number >= 0 && number <= double(entries) && number == std::floor(number));
        const auto marker = static_cast<std::int64_t>(number);
        // Markers are handed out in increasing order.
        if (marker > highest) {
            FUZZ_CHECK(marker == highest + 1);
            highest = marker;
        }
    }
    FUZZ_CHECK(highest == entries);
}

bool isImageCall(const std::string& line) {
    return startsWith(line, "drawImage ") || startsWith(line, "pushScaleTransform2d ");
}

// The calls that do not depend on whether the view is 3D.
Lines withoutImages(const Lines& lines) {
    Lines kept;
    for (const std::string& line : lines)
        if (!isImageCall(line)) kept.push_back(line);
    return kept;
}

Lines imageCalls(const Lines& lines) {
    Lines kept;
    for (const std::string& line : lines)
        if (isImageCall(line)) kept.push_back(line);
    return kept;
}

// Each image of the viewport draw is the world draw's, widened: W rounded up
// to a multiple of 8, the same H, origin, directions and mode; the scale
// before it is its own (widened) size.
void checkImagesWidened(const Lines& world, const Lines& viewport) {
    const Lines plain = imageCalls(world), widened = imageCalls(viewport);
    FUZZ_CHECK(plain.size() == widened.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const std::vector<std::string_view> a = zotest::traceFields(plain[i]), b = zotest::traceFields(widened[i]);
        FUZZ_CHECK(a.size() == b.size() && a[0] == b[0]);
        const bool image = a[0] == "drawImage";
        // drawImage W H CRC ...; pushScaleTransform2d CODE W H.
        const std::size_t w = image ? 1 : 2, h = w + 1;
        const double width = argument(plain[i], w), multiple = double(kThreeDimensionalRowMultiple);
        FUZZ_CHECK(argument(widened[i], w) == std::ceil(width / multiple) * multiple);
        FUZZ_CHECK(argument(widened[i], h) == argument(plain[i], h));
        if (image) {
            for (std::size_t field = 4; field < a.size(); ++field) FUZZ_CHECK(a[field] == b[field]);
        } else {
            FUZZ_CHECK(a[1] == b[1]);
            FUZZ_CHECK(i + 1 < widened.size() && startsWith(widened[i + 1], "drawImage "));
            FUZZ_CHECK(argument(widened[i], 2) == argument(widened[i + 1], 1));
            FUZZ_CHECK(argument(widened[i], 3) == argument(widened[i + 1], 2));
        }
    }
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

    // An image with text costs memory and time in proportion to the size it
    // announces, up to just under 2^29 pixels (gigabytes, seconds): such
    // documents are the hostile-document tests' business; here they would
    // only end the run at the memory limit or slow the search down.
    const zofuzz::Survey surveyed = zofuzz::survey(text);
    if (surveyed.pixels > zofuzz::kPixelBudget) return 0;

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
    checkImagesWidened(world.lines(), viewport.lines());

    FUZZ_CHECK(withoutImages(world.lines()) == withoutImages(viewport.lines()));

    if (surveyed.wellFormed) {
        const zorecord::RecordingHost fresh;
        FUZZ_CHECK(world.transformDepth() == 0);
        FUZZ_CHECK(sameTraits(world.traits(), fresh.traits()));
    }
    return 0;
}
