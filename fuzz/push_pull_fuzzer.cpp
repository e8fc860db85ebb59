// Pushing against pulling over the corner documents of
// tests/support/generated_documents.h: the input is not a document but the
// generator's choices, so that every mutation the fuzzer makes is still a
// document that reaches a corner (a CDATA section, a declaration of some
// length and encoding, a subset, content after the root). Two documents
// come from each input: the one drawn before, then the one compared.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_check.h"
#include "support/feeding_difference.h"
#include "support/generated_documents.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zotest::Choices choices(data, size);
    const std::string previous = zotest::generatedDocument(choices);
    const std::string text = zotest::generatedDocument(choices);
    const std::string difference = zotest::feedingDifference(previous, text);
    if (!difference.empty()) std::fprintf(stderr, "%s\n", difference.c_str());
    FUZZ_CHECK(difference.empty());
    return 0;
}
