// What a document's images may cost before it is drawn, for the fuzz
// targets that draw it: inputs that announce huge images are the hostile
// documents tests' business; here they would only end the run at the memory
// limit or slow the search down.
#pragma once

#include <cstdint>
#include <string>

namespace zofuzz {

// Image pixels a document's draws may allocate, for the draws of one input
// together to stay well within the fuzzer's memory limit and per-input time.
constexpr std::uint64_t kPixelBudget = std::uint64_t(1) << 24;

// What the library's parser, with callbacks like the pass's, reports before
// anything is drawn: whether it reads the document to the end, and how many
// pixels its images may allocate. An image allocates its pixels (widened, in
// the 3D view) once it receives text; one without text, or announcing a size
// beyond the decoder's limits, allocates nothing, so such images are drawn
// and the fuzzer sees that they stay so.
struct Survey {
    bool wellFormed = false;
    std::uint64_t pixels = 0;

    int depth = 0;                   // open elements
    int imageDepth = 0;              // depth of the open "image" element; 0: none
    std::uint64_t imagePixels = 0;   // what it allocates once text comes
};

Survey survey(const std::string& text);

}  // namespace zofuzz
