// The drawable's own state: texts, marker lookups, sharing between copies.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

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

}  // namespace
