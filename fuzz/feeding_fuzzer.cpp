// The draw's way of feeding libxml2 (a kept context, the text pushed whole)
// against libxml2's own memory parse with a fresh context: both must draw
// the same host calls, ids and cursor, whatever the document, and whatever
// the document drawn before it left in the kept context.
//
// Input: the document drawn before, a zero byte, the document compared (up
// to a further zero byte, as the drawable keeps a text). An input without a
// zero byte is compared after an empty document. Documents whose images
// would take more pixels than the budget are not drawn.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/image_survey.h"
#include "support/feeding_difference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t zero = bytes.find('\0');
    const std::string previous = zero == std::string::npos ? std::string() : bytes.substr(0, zero);
    const std::string text = zero == std::string::npos ? bytes : std::string(bytes.c_str() + zero + 1);
    // Each document is drawn up to four times.
    if (zofuzz::survey(previous).pixels > zofuzz::kPixelBudget / 4 ||
        zofuzz::survey(text).pixels > zofuzz::kPixelBudget / 4)
        return 0;
    const std::string difference = zotest::feedingDifference(previous, text);
    if (!difference.empty()) std::fprintf(stderr, "%s\n", difference.c_str());
    FUZZ_CHECK(difference.empty());
    return 0;
}
