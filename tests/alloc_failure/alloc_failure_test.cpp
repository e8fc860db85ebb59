// Memory exhaustion inside a drawing pass: any allocation made with operator
// new may fail, and the pass must end as malformed XML would (what came
// before stays drawn), report success, and leak nothing. Images announced
// beyond the size limits must not allocate at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "alloc_failure/counting_allocator.h"
#include "platform/cache_tuning.h"
#include "support/draw_helpers.h"
#include "support/png_writer.h"
#include "support/robustness_documents.h"

namespace {

using Lines = std::vector<std::string>;

// Far more than any pass here makes; ends the loops should a failure go
// unnoticed.
constexpr std::int64_t kMaxRuns = 100000;

bool isPrefix(const Lines& prefix, const Lines& whole) {
    return prefix.size() <= whole.size() && std::equal(prefix.begin(), prefix.end(), whole.begin());
}

// Where a run's calls leave the whole document's, for the failure message.
std::string firstDifference(const Lines& lines, const Lines& whole) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i >= whole.size()) return "call " + std::to_string(i) + " \"" + lines[i] + "\" is one too many";
        if (lines[i] != whole[i])
            return "call " + std::to_string(i) + " is \"" + lines[i] + "\", not \"" + whole[i] + "\"";
    }
    return "none";
}

struct Configuration {
    const char* name;
    bool viewport;
    bool threeDimensional;
    bool persistent;  // every allocation after the first failed one fails too
};

struct DrawResult {
    bool reportedSuccess = true;
    bool failureHappened = false;
    Lines lines;
};

DrawResult drawFailingAt(const std::string& document, const Configuration& configuration, std::int64_t n) {
    DrawResult run;
    ZoGiXmlDrawStream drawable;
    drawable.setXmlString(document.c_str());
    zorecord::RecordingOptions options;
    options.viewport = configuration.viewport;
    options.view3d = configuration.threeDimensional;
    zorecord::RecordingHost host(options);
    if (n > 0) counting::failAt(n, configuration.persistent);
    run.reportedSuccess = host.draw(drawable);
    counting::failNone();
    run.failureHappened = counting::failed();
    run.lines = host.lines();
    return run;
}

// Runs first in its process (CTest runs every test in a process of its
// own): the line-type table is filled on the first graphics element of the
// process, so failures land inside that fill too. A failed fill must leave a
// table that the next pass completes.
TEST(AllocationFailure, FillingTheLineTypeTableMayFail) {
    const std::string document =
        zotest::inGraphics("<graphics linetype='Long_Dash_Dot'><line start='0,0,0' end='1,0,0'/></graphics>");
    const Configuration world{"world", false, false, false};
    const Lines expected = {"applyLineType 14", "drawPolyline 2 0 0 0 1 0 0", "applyLineType 0"};
    std::int64_t n = 1;
    for (; n < kMaxRuns; ++n) {
        const DrawResult failing = drawFailingAt(document, world, n);
        EXPECT_TRUE(failing.reportedSuccess);
        EXPECT_TRUE(isPrefix(failing.lines, expected)) << "failing allocation " << n;
        ASSERT_EQ(drawFailingAt(document, world, 0).lines, expected) << "after failing allocation " << n;
        if (!failing.failureHappened) break;
    }
    EXPECT_GT(n, 1);
}

// How many allocations a pass over the representative document makes at
// least. With libc++ (the MSVC-ABI build's standard library) it makes about
// forty, fewer than with libstdc++.
#if defined(_LIBCPP_VERSION)
constexpr std::int64_t kFewestAllocationsOfAPass = 30;
#else
constexpr std::int64_t kFewestAllocationsOfAPass = 50;
#endif

// Fails the nth allocation of a pass over the representative document, for
// every n until the pass makes fewer than n allocations.
TEST(AllocationFailure, EveryAllocationOfAPassMayFail) {
    const std::string document = zotest::representativeDocument();
    const Configuration configurations[] = {
        {"world draw, one allocation fails", false, false, false},
        {"world draw, every allocation from the nth on fails", false, false, true},
        {"viewport draw in a 3D view, one allocation fails", true, true, false},
    };
    for (const Configuration& configuration : configurations) {
        SCOPED_TRACE(configuration.name);
        const Lines full = drawFailingAt(document, configuration, 0).lines;
        ASSERT_GT(full.size(), 40u);
        std::int64_t n = 1;
        for (; n < kMaxRuns; ++n) {
            bool failureHappened = false, reportedSuccess = false, prefix = false, complete = false;
            std::string difference;
            difference.reserve(1024);  // so that filling it in allocates nothing
            const std::int64_t liveBefore = counting::counters().live;
            {
                const DrawResult run = drawFailingAt(document, configuration, n);
                failureHappened = run.failureHappened;
                reportedSuccess = run.reportedSuccess;
                prefix = isPrefix(run.lines, full);
                complete = run.lines == full;
                if (!prefix) difference.assign(firstDifference(run.lines, full));
            }  // what the run kept is released before counting
            EXPECT_TRUE(reportedSuccess) << "failing allocation " << n;
            EXPECT_EQ(counting::counters().live, liveBefore) << "blocks leaked, failing allocation " << n;
            // The pass ends where the allocation failed; it draws nothing
            // in place of what it could not read.
            EXPECT_TRUE(prefix) << "failing allocation " << n << ": " << difference;
            // Nothing of the failed pass is left in what the next one reuses.
            ASSERT_EQ(drawFailingAt(document, configuration, 0).lines, full) << "the draw after failing allocation " << n;
            if (!failureHappened) {
                EXPECT_TRUE(complete);
                break;
            }
        }
        // The pass, the host and the image decoder together allocate more
        // than this; fewer runs would mean the failures were not seen.
        EXPECT_GT(n, kFewestAllocationsOfAPass);
    }
}

TEST(AllocationFailure, StoringTheTextMayFail) {
    const std::string document = zotest::representativeDocument();
    for (std::int64_t n = 1; n < kMaxRuns; ++n) {
        ZoGiXmlDrawStream drawable;
        drawable.setXmlString("<drawable/>");
        counting::failAt(n, false);
        drawable.setXmlString(document.c_str());
        drawable.setCursorType("cursor text long enough not to fit in a short string");
        counting::failNone();
        // All or nothing: a text that could not be stored is empty.
        const std::string stored = drawable.xmlString();
        EXPECT_TRUE(stored == document || stored.empty());
        if (!counting::failed()) {
            EXPECT_EQ(stored, document);
            break;
        }
    }
}

// A drawable keeps the storage of its text and cursor type, not of the
// longest it ever held: drawables that stored large texts and then short
// ones (or null) hold about what a new drawable holds, drawn or not.
TEST(AllocationLimits, ADrawableKeepsNoMoreThanItsText) {
    constexpr int kDrawables = 64;
    constexpr auto kSlack = static_cast<std::int64_t>(kMaxKeptTextSlackBytes);
    const std::string large(256 * 1024, ' ');  // white space: draws nothing
    const std::string larger(300 * 1024, ' ');
    const auto liveBytes = [] { return counting::counters().liveBytes; };

    std::int64_t fresh = liveBytes();
    {
        std::vector<ZoGiXmlDrawStream> drawables(kDrawables);
        for (ZoGiXmlDrawStream& d : drawables) {
            d.setXmlString("<drawable/>");
            d.setCursorType("select");
        }
        fresh = liveBytes() - fresh;
    }

    const std::int64_t start = liveBytes();
    std::vector<ZoGiXmlDrawStream> drawables(kDrawables);
    for (int i = 0; i < kDrawables; ++i) {
        ZoGiXmlDrawStream& d = drawables[static_cast<std::size_t>(i)];
        const std::int64_t before = liveBytes();
        d.setXmlString(large.c_str());
        d.setXmlString(larger.c_str());  // grown to this text, not to twice the last
        d.setCursorType(large.c_str());
        EXPECT_LE(liveBytes() - before, static_cast<std::int64_t>(larger.size() + large.size()) + 2 * kSlack);
        d.setXmlString(i % 2 == 0 ? "<drawable/>" : nullptr);
        d.setCursorType("select");
        zorecord::RecordingHost host;
        host.draw(d);
    }
    // What new drawables hold, within the slack (an odd one holds no text at all).
    EXPECT_LE(liveBytes() - start, fresh + kDrawables * 2 * kSlack);
}

// Sizes at which an image draws nothing: it must not allocate its pixels
// either, whatever its text holds.
TEST(AllocationLimits, ImagesBeyondTheLimitsAllocateNothing) {
    struct Size {
        std::uint32_t width, height;
    };
    const Size sizes[] = {
        {1000001, 1},            // a side over 1,000,000
        {1, 1000001},
        {32768, 16384},          // 2^29 pixels
        {1000000, 537},          // over 2^29 pixels, each side within the limit
        {2147483647, 2147483647},
    };
    for (const Size size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        const pngfixture::Bytes header = pngfixture::pngHeader(size.width, size.height);
        char* headerText = ZoEncodeBinaryToBase64(header.data(), header.size());
        const std::string texts[] = {headerText, "not a PNG file"};
        delete[] headerText;
        for (const std::string& text : texts) {
            const std::string document = zotest::inGraphics(
                "<image position='0,0,0' uDir='1,0,0' vDir='0,1,0' srcWidth='" + std::to_string(size.width) +
                "' srcHeight='" + std::to_string(size.height) + "'>" + text + "</image>");
            ZoGiXmlDrawStream drawable;
            drawable.setXmlString(document.c_str());
            zorecord::RecordingHost host;
            counting::resetLargest();
            host.draw(drawable);
            EXPECT_LT(counting::counters().largest, std::size_t(1) << 16);
            EXPECT_TRUE(host.lines().empty());
        }
    }
}

// At the side limit the image is drawn, its pixels allocated once.
TEST(AllocationLimits, ImagesAtTheSideLimitDraw) {
    const std::uint32_t kSide = 1000000;
    for (const bool wide : {true, false}) {
        const std::uint32_t width = wide ? kSide : 1, height = wide ? 1 : kSide;
        const pngfixture::PngImage white =
            pngfixture::PngImage::grey(width, height, std::vector<std::uint16_t>(kSide, 1), 1);
        const pngfixture::Bytes file = pngfixture::writePng(white);
        char* text = ZoEncodeBinaryToBase64(file.data(), file.size());
        const std::string document =
            zotest::inGraphics("<image position='0,0,0' uDir='1,0,0' vDir='0,1,0' srcWidth='" +
                               std::to_string(width) + "' srcHeight='" + std::to_string(height) + "'>" + text +
                               "</image>");
        delete[] text;
        ZoGiXmlDrawStream drawable;
        drawable.setXmlString(document.c_str());
        zorecord::RecordingHost host;
        counting::resetLargest();
        host.draw(drawable);
        ASSERT_EQ(host.images().size(), 1u);
        const std::vector<std::uint32_t>& pixels = host.images()[0];
        EXPECT_EQ(pixels.size(), kSide);
        EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p == 0xFFFFFFFFu; }));
        EXPECT_LT(counting::counters().largest, 4u * kSide + (std::size_t(1) << 16));
    }
}

// A 1 by 1 bitmap of 32 bits, header and bits in one block.
struct OnePixelBitmap {
    BITMAPINFOHEADER header;
    std::uint32_t pixel;
};

void* encodeBase64() {
    const unsigned char data[] = {0x00, 0xFF, 0x10};
    return ZoEncodeBinaryToBase64(data, sizeof data);
}

void* decodeBase64() {
    std::uint64_t length = 0;
    return ZoDecodeBase64ToBinary("AP8Q", 4, length);
}

void* encodeBitmap() {
    OnePixelBitmap bitmap{};
    bitmap.header.biSize = sizeof(BITMAPINFOHEADER);
    bitmap.header.biWidth = 1;
    bitmap.header.biHeight = 1;
    bitmap.header.biPlanes = 1;
    bitmap.header.biBitCount = 32;
    bitmap.header.biSizeImage = sizeof bitmap.pixel;
    return ZoEncodeBitmap(reinterpret_cast<const BITMAPINFO*>(&bitmap));
}

// ZoFreeBuffer gives every buffer of the encoding functions back to the
// allocator that made it, and ignores null.
TEST(EncodingBuffers, ZoFreeBufferReleasesWhatTheEncodersAllocate) {
    const std::pair<const char*, void* (*)()> encoders[] = {
        {"ZoEncodeBinaryToBase64", encodeBase64},
        {"ZoDecodeBase64ToBinary", decodeBase64},
        {"ZoEncodeBitmap", encodeBitmap},
    };
    for (const auto& [name, encode] : encoders) {
        const std::int64_t liveBefore = counting::counters().live;
        void* buffer = encode();
        ASSERT_NE(buffer, nullptr) << name;
        EXPECT_EQ(counting::counters().live, liveBefore + 1) << name;
        ZoFreeBuffer(buffer);
        EXPECT_EQ(counting::counters().live, liveBefore) << name;
    }
    const std::int64_t liveBefore = counting::counters().live;
    ZoFreeBuffer(nullptr);
    EXPECT_EQ(counting::counters().live, liveBefore);
}

}  // namespace
