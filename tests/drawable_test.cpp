// The drawable's own state: texts, marker lookups, sharing between copies.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "drawable/ZoGiXmlDrawStream.h"
#include "support/draw_helpers.h"

namespace {

// Exposes the protected members that the host calls.
class ExposedDrawable : public ZoGiXmlDrawStream {
public:
    using ZoGiXmlDrawStream::id;
    using ZoGiXmlDrawStream::isPersistent;
    using ZoGiXmlDrawStream::subSetAttributes;
    using ZoGiXmlDrawStream::subViewportDrawLogicalFlags;
    using ZoGiXmlDrawStream::subWorldDraw;
};

void drawOnce(ZoGiXmlDrawStream& drawable) {
    zorecord::RecordingHost host;
    host.draw(drawable);
}

const char kTwoIds[] =
    "<drawable><graphics id='A'><line start='0,0,0' end='1,0,0'/></graphics>"
    "<graphics id='B'/></drawable>";

TEST(Drawable, NewObjectIsEmptyAndAnswersNothing) {
    ExposedDrawable drawable;
    ASSERT_NE(drawable.xmlString(), nullptr);
    EXPECT_STREQ(drawable.xmlString(), "");
    EXPECT_EQ(drawable.xmlStringLength(), 0);
    ASSERT_NE(drawable.getCursorType(), nullptr);
    EXPECT_STREQ(drawable.getCursorType(), "");
    for (std::int64_t marker : {std::int64_t{-1}, std::int64_t{0}, std::int64_t{1}, std::int64_t{1} << 40})
        EXPECT_EQ(drawable.getIdNameByGsMarker(marker), nullptr);
    EXPECT_FALSE(drawable.isPersistent());
    EXPECT_TRUE(drawable.id().isNull());
    EXPECT_EQ(drawable.subSetAttributes(nullptr), 0u);
    EXPECT_EQ(drawable.subViewportDrawLogicalFlags(nullptr), 0u);
}

TEST(Drawable, StoresTextUpToFirstZeroByte) {
    ZoGiXmlDrawStream drawable;
    drawable.setXmlString("abcde");
    EXPECT_EQ(drawable.xmlStringLength(), 5);
    EXPECT_EQ(std::memcmp(drawable.xmlString(), "abcde", 6), 0);

    drawable.setXmlString("ab\0cd");
    EXPECT_EQ(drawable.xmlStringLength(), 2);

    // Its own text, passed back, stays as it is.
    drawable.setXmlString("<drawable/>");
    drawable.setXmlString(drawable.xmlString());
    EXPECT_STREQ(drawable.xmlString(), "<drawable/>");
    // A pointer into the middle of its own text stores that tail.
    drawable.setXmlString(drawable.xmlString() + 1);
    EXPECT_STREQ(drawable.xmlString(), "drawable/>");

    drawable.setXmlString("");
    EXPECT_EQ(drawable.xmlStringLength(), 0);
    EXPECT_STREQ(drawable.xmlString(), "");
}

TEST(Drawable, NullTextsStoreTheEmptyText) {
    ZoGiXmlDrawStream drawable;
    drawable.setXmlString("<drawable/>");
    drawable.setCursorType("cross");
    drawable.setXmlString(nullptr);
    drawable.setCursorType(nullptr);
    EXPECT_STREQ(drawable.xmlString(), "");
    EXPECT_EQ(drawable.xmlStringLength(), 0);
    EXPECT_STREQ(drawable.getCursorType(), "");
}

#if defined(__linux__)
// A zero-terminated text of `length` bytes of 'x' that takes address space,
// not memory: one block of 'x' mapped over and over, then a zero page.
class RepeatedText {
public:
    explicit RepeatedText(std::size_t length) : size_(length + kBlock) {
        const int fd = memfd_create("repeated-text", 0);
        if (fd < 0 || ftruncate(fd, kBlock) != 0) return;
        void* block = mmap(nullptr, kBlock, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (block != MAP_FAILED) {
            std::memset(block, 'x', kBlock);
            munmap(block, kBlock);
            // Zero pages that the copies of the block then cover, all but the last.
            void* whole = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (whole != MAP_FAILED) {
                base_ = static_cast<char*>(whole);
                for (std::size_t offset = 0; offset < length && base_; offset += kBlock)
                    if (mmap(base_ + offset, kBlock, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0) == MAP_FAILED) {
                        munmap(base_, size_);
                        base_ = nullptr;
                    }
            }
        }
        close(fd);
    }
    ~RepeatedText() {
        if (base_) munmap(base_, size_);
    }
    const char* text() const { return base_; }

private:
    static constexpr std::size_t kBlock = std::size_t(1) << 20;  // length must be a multiple
    std::size_t size_;
    char* base_ = nullptr;
};
#endif

TEST(Drawable, TextsLongerThanTheLimitLeaveTheEmptyText) {
#if defined(__linux__)
    // One byte more than a 32-bit signed length can say.
    const RepeatedText tooLong(std::size_t(std::numeric_limits<std::int32_t>::max()) + 1);
    ASSERT_NE(tooLong.text(), nullptr);
    ZoGiXmlDrawStream drawable;
    drawable.setXmlString("<drawable cursor='kept'/>");
    drawOnce(drawable);
    // (Compared by their first byte: a failure must not print 2 GiB.)
    drawable.setXmlString(tooLong.text());
    EXPECT_EQ(drawable.xmlStringLength(), 0);
    EXPECT_EQ(drawable.xmlString()[0], '\0');
    drawable.setCursorType(tooLong.text());
    EXPECT_EQ(drawable.getCursorType()[0], '\0');
#else
    GTEST_SKIP() << "builds its text with memfd_create and mmap";
#endif
}

// Each returned text stays valid, and unchanged, while other members change
// (run under AddressSanitizer, a text freed too early is reported).
TEST(Drawable, ReturnedTextsOutliveChangesToOtherMembers) {
    ZoGiXmlDrawStream drawable;
    drawable.setXmlString("<drawable cursor='first cursor type, longer than a short string'>"
                          "<graphics id='the first id, longer than a short string'/></drawable>");
    drawOnce(drawable);
    const char* id = drawable.getIdNameByGsMarker(1);
    const char* cursor = drawable.getCursorType();
    const std::string idBefore = id, cursorBefore = cursor;

    // Storing a text, through a copy, leaves the table and the cursor type.
    ZoGiXmlDrawStream copy(drawable);
    copy.setXmlString("<graphics cursor='not read: no drawable element'/>");
    EXPECT_EQ(id, copy.getIdNameByGsMarker(1));
    EXPECT_EQ(idBefore, id);
    EXPECT_EQ(cursorBefore, cursor);

    // So does setting the cursor type for the text, and the other way round.
    const char* text = drawable.xmlString();
    drawable.setCursorType("second cursor type, longer than a short string");
    EXPECT_STREQ(text, "<graphics cursor='not read: no drawable element'/>");
    cursor = drawable.getCursorType();
    drawable.setXmlString("");
    EXPECT_STREQ(cursor, "second cursor type, longer than a short string");

    // A pass over a document without a drawable element keeps the cursor type.
    drawOnce(copy);
    EXPECT_STREQ(cursor, "second cursor type, longer than a short string");
    EXPECT_EQ(drawable.getIdNameByGsMarker(1), nullptr);
}

TEST(Drawable, MarkerTableDescribesTheLastPass) {
    ZoGiXmlDrawStream drawable;
    drawable.setXmlString(kTwoIds);
    drawOnce(drawable);
    EXPECT_STREQ(drawable.getIdNameByGsMarker(1), "A");
    EXPECT_STREQ(drawable.getIdNameByGsMarker(2), "B");
    EXPECT_EQ(drawable.getIdNameByGsMarker(3), nullptr);
    EXPECT_EQ(drawable.getIdNameByGsMarker(0), nullptr);
    EXPECT_EQ(drawable.getIdNameByGsMarker(-1), nullptr);

    // Storing a text changes nothing until the next pass empties the table.
    drawable.setXmlString("<drawable><graphics/></drawable>");
    EXPECT_STREQ(drawable.getIdNameByGsMarker(1), "A");
    drawOnce(drawable);
    EXPECT_EQ(drawable.getIdNameByGsMarker(1), nullptr);
    EXPECT_EQ(drawable.getIdNameByGsMarker(2), nullptr);
}

TEST(Drawable, RepeatedAndEmptyIdsEachGetAMarker) {
    ZoGiXmlDrawStream drawable;
    drawable.setXmlString("<drawable><graphics id='X'/><graphics id=''/><graphics id='X'/></drawable>");
    drawOnce(drawable);
    EXPECT_STREQ(drawable.getIdNameByGsMarker(1), "X");
    EXPECT_STREQ(drawable.getIdNameByGsMarker(2), "");
    EXPECT_STREQ(drawable.getIdNameByGsMarker(3), "X");
}

// Ids are stored by the cursor's rule: only the parser's "&#38;" for an
// ampersand becomes "&" again, wherever it stands and however many there are.
TEST(Drawable, IdsKeepTheirTextVerbatim) {
    ZoGiXmlDrawStream drawable;
    drawable.setXmlString("<drawable><graphics id='&amp;R&amp;D&amp;'/><graphics id='&amp;&amp;'/>"
                          "<graphics id='a &lt;1&gt; &#38; &quot;q&quot;'/><graphics id='&#38;#38;'/></drawable>");
    drawOnce(drawable);
    EXPECT_STREQ(drawable.getIdNameByGsMarker(1), "&R&D&");
    EXPECT_STREQ(drawable.getIdNameByGsMarker(2), "&&");
    EXPECT_STREQ(drawable.getIdNameByGsMarker(3), "a <1> & \"q\"");
    EXPECT_STREQ(drawable.getIdNameByGsMarker(4), "&#38;");
}

TEST(Drawable, CursorTypeFollowsTheDrawableElement) {
    struct Case {
        const char* document;
        const char* cursorAfter;
    };
    const Case cases[] = {
        {"<drawable cursor='hand'/>", "hand"},
        {"<drawable cursor='R&amp;D &lt;1&gt; &#38; &quot;q&quot;'/>", "R&D <1> & \"q\""},
        {"<drawable/>", ""},             // no "cursor": emptied
        {"<drawable cursor=''/>", ""},   // empty value
        {"", "T"},                       // no pass over a drawable element: kept
        {"<graphics cursor='x'/>", "T"},  // another top element: kept
        {"<drawable cursor='cut'><graphics", "cut"},  // set at the start tag
    };
    for (const Case& c : cases) {
        ZoGiXmlDrawStream drawable;
        drawable.setCursorType("T");
        EXPECT_STREQ(drawable.getCursorType(), "T");
        drawable.setXmlString(c.document);
        drawOnce(drawable);
        EXPECT_STREQ(drawable.getCursorType(), c.cursorAfter) << c.document;
    }
}

TEST(Drawable, WorldDrawReportsSuccessWhateverTheText) {
    for (const char* text : {"", "not xml at all", "<drawable><graphics>", "<drawable></graphics>", kTwoIds}) {
        ExposedDrawable drawable;
        drawable.setXmlString(text);
        zorecord::RecordingHost host;
        EXPECT_TRUE(drawable.subWorldDraw(host.worldDraw())) << text;
    }
}

TEST(Drawable, CopiesShareOneImplementation) {
    auto source = std::make_unique<ZoGiXmlDrawStream>();
    source->setXmlString(kTwoIds);
    drawOnce(*source);
    source->setCursorType("c");

    ZoGiXmlDrawStream copy(*source);
    EXPECT_EQ(copy.xmlString(), source->xmlString());  // the very same text
    EXPECT_STREQ(copy.getCursorType(), "c");
    EXPECT_STREQ(copy.getIdNameByGsMarker(2), "B");

    copy.setXmlString("<drawable/>");
    EXPECT_STREQ(source->xmlString(), "<drawable/>");

    source.reset();  // the copy stays usable
    EXPECT_STREQ(copy.xmlString(), "<drawable/>");
    drawOnce(copy);
    EXPECT_EQ(copy.getIdNameByGsMarker(1), nullptr);
}

TEST(Drawable, AssignmentGivesUpThePreviousImplementation) {
    // Run under the sanitizers: each implementation object is freed exactly once.
    auto a = std::make_unique<ZoGiXmlDrawStream>();
    auto b = std::make_unique<ZoGiXmlDrawStream>();
    a->setXmlString("a");
    b->setXmlString("b");
    *b = *a;
    EXPECT_STREQ(b->xmlString(), "a");
    *b = *b;  // self-assignment keeps it
    EXPECT_STREQ(b->xmlString(), "a");
    b->setXmlString("shared");
    EXPECT_STREQ(a->xmlString(), "shared");
    a.reset();
    EXPECT_STREQ(b->xmlString(), "shared");
    b.reset();
}

TEST(Drawable, TheVersionQueryAnswersTheHeadersVersion) {
    EXPECT_STREQ(ZoDrawStreamVersionText(), ZODRAWSTREAM_VERSION_STRING);
    const ZoDrawStreamVersionNumbers numbers = ZoDrawStreamVersion();
    EXPECT_EQ(std::to_string(numbers.major) + "." + std::to_string(numbers.minor) + "." +
                  std::to_string(numbers.patch),
              ZODRAWSTREAM_VERSION_STRING);
    EXPECT_EQ(numbers.major, ZODRAWSTREAM_VERSION_MAJOR);
}

}  // namespace
