// Memory running out while a document is built or stored: the call throws
// std::bad_alloc, the document stays as it was before the call, and a
// drawable holds either its previous text or the whole new one, never a part
// and never the empty text.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <new>
#include <string>

#include "alloc_failure/counting_allocator.h"
#include "writer/ZoDrawDocument.h"

namespace {

// Far more allocations than one call here makes.
constexpr std::int64_t kMaxRuns = 10000;

ZoDrawDocument wallDocument() {
    ZoDrawDocument document;
    document.cursor("select");
    ZoDrawGraphics& wall = document.graphics();
    wall.id("wall\t12").color({1, 2, 3});
    for (int i = 0; i < 20; ++i) wall.line({double(i), 0, 0}, {double(i) + 0.5, 1e-300, -0.0});
    return document;
}

TEST(DocumentWriterAllocation, AStoreThatRunsOutOfMemoryKeepsTheDrawablesText) {
    const ZoDrawDocument document = wallDocument();
    const std::string written = document.text();
    // Shorter than the document, so that the drawable must grow its copy.
    const std::string previous = "<drawable cursor='old'/>";
    for (const bool persistent : {false, true}) {
        bool succeeded = false;
        std::int64_t n = 1;
        for (; n < kMaxRuns && !succeeded; ++n) {
            SCOPED_TRACE((persistent ? "failing from allocation " : "failing allocation ") + std::to_string(n));
            ZoGiXmlDrawStream drawable;
            drawable.setXmlString(previous.c_str());
            counting::failAt(n, persistent);
            try {
                document.storeIn(drawable);
                succeeded = !counting::failed();
            } catch (const std::bad_alloc&) {
            }
            counting::failNone();
            const std::string held = drawable.xmlString();
            if (held != written) {
                ASSERT_EQ(held, previous);
            }
            if (succeeded) {
                EXPECT_EQ(held, written);
            }
        }
        EXPECT_TRUE(succeeded);
        EXPECT_GT(n, 3) << "the store made fewer allocations than it has steps";
    }
}

TEST(DocumentWriterAllocation, ACallThatRunsOutOfMemoryLeavesTheDocumentAsItWas) {
    const std::function<void(ZoDrawGraphics&)> calls[] = {
        [](ZoDrawGraphics& g) { g.id("R&D\r\n"); },
        [](ZoDrawGraphics& g) { g.polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}); },
        [](ZoDrawGraphics& g) { g.rotateTransform(ZoDrawOrientation::ZAxis, 0.5); },
    };
    for (std::size_t call = 0; call < std::size(calls); ++call) {
        bool succeeded = false;
        for (std::int64_t n = 1; n < kMaxRuns && !succeeded; ++n) {
            SCOPED_TRACE("call " + std::to_string(call) + ", failing allocation " + std::to_string(n));
            ZoDrawDocument document = wallDocument();
            ZoDrawGraphics& graphics = document.graphics();
            const std::string before = document.text();
            bool threw = false;
            counting::failAt(n, false);
            try {
                calls[call](graphics);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
            succeeded = !counting::failed();
            counting::failNone();
            if (threw) {
                ASSERT_EQ(document.text(), before);
            }
        }
        EXPECT_TRUE(succeeded);
    }
}

}  // namespace
