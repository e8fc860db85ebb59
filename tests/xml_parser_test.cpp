// The library's libxml2 unit: both ways of feeding a text stop at the same
// depth, and a kept context that grew past its bounds says it is not worth
// keeping.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/cache_tuning.h"
#include "platform/limits.h"
#include "support/document_builder.h"
#include "xml/xml_parser.h"

namespace {

// What the two callbacks below record of one parse. depth goes up at each start tag and down at
// each end tag, so it is back at 0 only if each element opened was also closed; deepest keeps its
// highest value.
struct Counts {
    int starts = 0;
    int deepest = 0;
    int depth = 0;
};

void onStart(void* data, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
             const xmlChar**) {
    Counts& counts = *static_cast<Counts*>(data);
    ++counts.starts;
    // depth is raised before it is compared, so the document element counts as level 1 and deepest
    // compares directly with a number of nested elements.
    if (++counts.depth > counts.deepest) counts.deepest = counts.depth;
}
void onEnd(void* data, const xmlChar*, const xmlChar*, const xmlChar*) { --static_cast<Counts*>(data)->depth; }

xmlSAXHandler callbacks() { return saxCallbacks(onStart, onEnd, nullptr); }

TEST(XmlParser, BothFeedingsStopAtTheSameDepth) {
    const xmlSAXHandler sax = callbacks();
    for (const int levels : {kMaxElementDepth - 1, kMaxElementDepth, kMaxElementDepth + 1, kMaxElementDepth + 40}) {
        const std::string text = zotest::nested(levels, "e");
        SaxParser parser;
        // Each pass has its own counts while one parser serves both, so whatever the first pass
        // leaves behind must not change the second.
        Counts pushed, pulled;
        const ParseEnd pushedEnd =
            parser.parse(text.data(), static_cast<std::int32_t>(text.size()), sax, &pushed, Feeding::AsDrawn);
        const ParseEnd pulledEnd =
            parser.parse(text.data(), static_cast<std::int32_t>(text.size()), sax, &pulled, Feeding::FreshPull);
        SCOPED_TRACE(levels);
        EXPECT_EQ(pushed.starts, pulled.starts);
        // The element one past the bound never reaches onStart: with kMaxElementDepth + 40 levels,
        // deepest still ends at kMaxElementDepth.
        EXPECT_EQ(pushed.deepest, levels > kMaxElementDepth ? kMaxElementDepth : levels);
        EXPECT_EQ(pushedEnd.result, pulledEnd.result);
        EXPECT_EQ(pushedEnd.stopped, pulledEnd.stopped);
        EXPECT_EQ(pushedEnd.stopped, levels > kMaxElementDepth);
    }
}

TEST(XmlParser, AKeptContextThatGrewIsNotWorthKeeping) {
    std::string names = "<d>", attributes = "<d";
    for (int i = 0; i <= static_cast<int>(kMaxKeptNames); ++i) names += "<n" + std::to_string(i) + "/>";
    names += "</d>";
    // The number after the 'x' keeps the names different (a3x3, a3x13); an attribute written twice
    // would make the document malformed.
    for (int i = 0; i <= kMaxKeptAttributes; ++i) attributes += " a" + std::to_string(i % 10) + "x" + std::to_string(i) + "='1'";
    attributes += "/>";
    std::string longNames = "<d>";
    // bytes counts just the 1000 'n's of each name. One name is added for every started 1000 up to
    // and including the bound, so together they are longer than kMaxKeptNameBytes.
    for (std::size_t bytes = 0; bytes <= kMaxKeptNameBytes; bytes += 1000)
        longNames += "<" + std::string(1000, 'n') + std::to_string(bytes) + "/>";
    longNames += "</d>";
    const struct {
        const char* what;
        std::string text;
        bool worthKeeping;
    } cases[] = {
        {"a small document", "<drawable><graphics id='a'><line start='0,0,0' end='1,0,0'/></graphics></drawable>",
         true},
        {"a malformed one", "<drawable><graphics", true},
        {"more distinct names than kept", names, false},
        {"longer names than kept", longNames, false},
        {"an element with more attributes than kept", attributes, false},
    };
    const xmlSAXHandler sax = callbacks();
    for (const auto& c : cases) {
        SaxParser parser;
        Counts counts;
        parser.parse(c.text.data(), static_cast<std::int32_t>(c.text.size()), sax, &counts, Feeding::AsDrawn);
        EXPECT_EQ(parser.worthKeeping(), c.worthKeeping) << c.what;
        // The growing documents are well-formed: they grew the context by being read to the end.
        if (!c.worthKeeping) {
            EXPECT_EQ(counts.depth, 0) << c.what;
        }
    }
}

}  // namespace
