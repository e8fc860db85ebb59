// Drawables that do not share an implementation object are independent: two
// of them drawn at the same time on two threads draw as each would alone.
// Run under ThreadSanitizer in CI, this also checks that nothing the passes
// share (the line-type table, filled on first use; the host's 3D flag) is
// raced on. libxml2 is not instrumented, so the first use of its global
// tables is checked by its effects instead (see the first test).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "support/draw_helpers.h"
#include "support/robustness_documents.h"

namespace {

struct Drawing {
    std::string document;
    zorecord::RecordingOptions options;
};

std::string drawOnce(ZoGiXmlDrawStream& drawable, const zorecord::RecordingOptions& options) {
    zorecord::RecordingHost host(options);
    return zorecord::trace(drawable, host);
}

// A world draw of the representative document and a viewport draw of it
// with CR LF line breaks.
std::vector<Drawing> twoDrawings() {
    zorecord::RecordingOptions viewport;
    viewport.viewport = true;
    return {{zotest::representativeDocument(), {}}, {zotest::representativeDocument("\r\n"), viewport}};
}

// Draws each drawing `draws` times on a thread of its own, the threads
// starting together; then compares every trace with a draw made alone,
// afterwards. Returns the number of traces that differ.
int drawTogether(const std::vector<Drawing>& drawings, int draws) {
    std::vector<std::vector<std::string>> traces(drawings.size());
    std::atomic<int> waiting{static_cast<int>(drawings.size())};
    std::vector<std::thread> threads;
    for (std::size_t which = 0; which < drawings.size(); ++which) {
        threads.emplace_back([&, which] {
            ZoGiXmlDrawStream drawable;
            drawable.setXmlString(drawings[which].document.c_str());
            waiting.fetch_sub(1);
            while (waiting.load() > 0) std::this_thread::yield();
            for (int i = 0; i < draws; ++i) traces[which].push_back(drawOnce(drawable, drawings[which].options));
        });
    }
    for (std::thread& thread : threads) thread.join();

    int differences = 0;
    for (std::size_t which = 0; which < drawings.size(); ++which) {
        ZoGiXmlDrawStream alone;
        alone.setXmlString(drawings[which].document.c_str());
        const std::string expected = drawOnce(alone, drawings[which].options);
        if (expected.find("applyLineType 14") == std::string::npos) ++differences;  // the table was used
        for (const std::string& trace : traces[which]) differences += trace != expected;
    }
    return differences;
}

// The very first passes of a process, on two threads at once, in processes
// of their own: libxml2 sets up its global tables on first use, and two
// threads doing that at once left them corrupt (a crash when libxml2 frees
// them at exit, under AddressSanitizer in about one process of three).
// Each child is a death-test process: forked where fork exists, a fresh
// process running this test alone on Windows; neither has drawn before.
TEST(Threads, FirstPassesOfAProcessOnTwoThreadsAtOnce) {
    constexpr int kProcesses = 16;
    const std::vector<Drawing> drawings = twoDrawings();
    for (int i = 0; i < kProcesses; ++i) {
        // std::exit runs libxml2's cleanup; a crash there is not an exit 0.
        EXPECT_EXIT(std::exit(drawTogether(drawings, 1) == 0 ? 0 : 1), ::testing::ExitedWithCode(0), "")
            << "process " << i;
    }
}

// In one process; CTest runs every test in a process of its own, so the two
// threads meet the line-type table unfilled, at the same moment.
TEST(Threads, TwoDrawablesDrawnAtOnceDrawAsAlone) { EXPECT_EQ(drawTogether(twoDrawings(), 50), 0); }

// Copies share their implementation object; copies made and destroyed on
// several threads at once keep its reference count right.
TEST(Threads, CopiesMadeAndDroppedOnManyThreads) {
    ZoGiXmlDrawStream original;
    original.setXmlString(zotest::representativeDocument().c_str());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&original] {
            for (int i = 0; i < 1000; ++i) {
                ZoGiXmlDrawStream copy(original);
                EXPECT_EQ(copy.xmlStringLength(), original.xmlStringLength());
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_NE(drawOnce(original, {}).find("drawImage"), std::string::npos);
}

}  // namespace
