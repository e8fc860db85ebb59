/*
 * Estimates, without drawing, how many pixels a document's images would allocate. One SAX parse
 * runs over the text, and its three callbacks share a single Survey passed as user data. The start
 * callback works out an image's cost, the character callback adds it to the total when the first
 * text arrives, and the end callback closes the image.
 */
#include "fuzz/image_survey.h"

#include <libxml/parser.h>

#include <cstring>

#include "values/value_parsers.h"
#include "xml/xml_parser.h"
#include "image/image_decoder.h"
#include "vocabulary/ZoDrawVocabulary.h"

namespace zofuzz {

namespace {

// A 3D view widens an image's rows to a multiple of this many pixels.
constexpr std::uint64_t kThreeDimensionalRowMultiple = 8;

std::uint64_t allocatedPixels(int attributeCount, const xmlChar** attributes) {
    std::int32_t width = 0, height = 0;
    for (int i = 0; i < attributeCount; ++i) {
        // libxml2 passes five pointers per attribute: local name, prefix, URI, value start and
        // value end. The value is not zero-terminated, so its length comes from the last two.
        const char* name = reinterpret_cast<const char*>(attributes[5 * i]);
        const char* value = reinterpret_cast<const char*>(attributes[5 * i + 3]);
        const auto length = static_cast<std::int32_t>(attributes[5 * i + 4] - attributes[5 * i + 3]);
        if (std::strcmp(name, ZoDrawVocabulary::attribute::srcWidth) == 0) parseInt(width, value, length);
        if (std::strcmp(name, ZoDrawVocabulary::attribute::srcHeight) == 0) parseInt(height, value, length);
    }
    if (width <= 0 || height <= 0) return 0;
    const auto w = std::uint64_t(width), h = std::uint64_t(height);
    // Both sides fit in 31 bits, so the 64-bit product cannot overflow.
    if (w > kMaxImageSide || h > kMaxImageSide || w * h >= kMaxImagePixels) return 0;
    // Rounds up: a width of 5 gives (5 + 7) / 8 * 8 = 8, and 8 stays 8.
    const std::uint64_t widened = (w + kThreeDimensionalRowMultiple - 1) / kThreeDimensionalRowMultiple *
                                  kThreeDimensionalRowMultiple;
    return widened * h;
}

void surveyStart(void* userData, const xmlChar* localName, const xmlChar*, const xmlChar*, int, const xmlChar**,
                 int attributeCount, int, const xmlChar** attributes) {
    Survey& survey = *static_cast<Survey*>(userData);
    ++survey.depth;
    // Anything inside an image is skipped, images included.
    if (survey.imageDepth != 0 || std::strcmp(reinterpret_cast<const char*>(localName), ZoDrawVocabulary::element::image) != 0) return;
    survey.imageDepth = survey.depth;
    survey.imagePixels = allocatedPixels(attributeCount, attributes);
}

void surveyEnd(void* userData, const xmlChar*, const xmlChar*, const xmlChar*) {
    Survey& survey = *static_cast<Survey*>(userData);
    // Compared before the decrement, because surveyStart stores the depth after its increment.
    // Elements nested in the image end at a greater depth and leave it open.
    if (survey.depth == survey.imageDepth) survey.imageDepth = 0;
    --survey.depth;
}

void surveyCharacters(void* userData, const xmlChar*, int) {
    Survey& survey = *static_cast<Survey*>(userData);
    // Text of an element nested in the image sits deeper than imageDepth and does not count.
    if (survey.imageDepth == 0 || survey.depth != survey.imageDepth) return;
    survey.pixels += survey.imagePixels;
    survey.imagePixels = 0;  // counted once, however many pieces its text comes in
}

}  // namespace

Survey survey(const std::string& text) {
    Survey result;
    if (text.empty()) return result;
    const xmlSAXHandler sax = saxCallbacks(surveyStart, surveyEnd, surveyCharacters);
    // As the pass parses, so that the survey sees what a draw sees.
    SaxParser parser;
    result.wellFormed = parser.parse(text.data(), static_cast<std::int32_t>(text.size()), sax, &result,
                                     Feeding::AsDrawn).result == 0;
    return result;
}

}  // namespace zofuzz
