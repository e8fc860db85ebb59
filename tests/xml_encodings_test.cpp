// Documents saved in the encodings that CAD users' software writes draw the
// same on every platform: each is decoded to the same UTF-8 ids and cursor
// text, whether libxml2 reads the encoding through iconv or by itself.
#include <gtest/gtest.h>

#include <string>

#include "drawable/xml_draw_stream_imp.h"
#include "support/draw_helpers.h"

namespace {

struct Encoded {
    const char* encoding;
    const char* id;      // in that encoding
    const char* cursor;  // in that encoding
    const char* idUtf8;
    const char* cursorUtf8;
};

// Bytes above 0x7F spread over each encoding's defined characters; their
// UTF-8 forms are what the Unicode mapping tables (and glibc's iconv) give.
const Encoded kEncodings[] = {
        {"ISO-8859-1", "\xC0\xCF\xDE\xED\xFC\xAC", "\xBF\xA8\xF0\xD9", "\xC3\x80\xC3\x8F\xC3\x9E\xC3\xAD\xC3\xBC\xC2\xAC", "\xC2\xBF\xC2\xA8\xC3\xB0\xC3\x99"},
        {"ISO-8859-2", "\xC0\xCF\xDE\xED\xFC\xAC", "\xBF\xA8\xF0\xD9", "\xC5\x94\xC4\x8E\xC5\xA2\xC3\xAD\xC3\xBC\xC5\xB9", "\xC5\xBC\xC2\xA8\xC4\x91\xC5\xAE"},
        {"ISO-8859-3", "\xC0\xCF\xDE\xED\xFC\xAC", "\xBF\xA7\xEE\xD7", "\xC3\x80\xC3\x8F\xC5\x9C\xC3\xAD\xC3\xBC\xC4\xB4", "\xC5\xBC\xC2\xA7\xC3\xAE\xC3\x97"},
        {"ISO-8859-4", "\xC0\xCF\xDE\xED\xFC\xAC", "\xBF\xA8\xF0\xD9", "\xC4\x80\xC4\xAA\xC5\xAA\xC3\xAD\xC3\xBC\xC5\xA6", "\xC5\x8B\xC2\xA8\xC4\x91\xC5\xB2"},
        {"ISO-8859-5", "\xC0\xCF\xDE\xED\xFC\xAC", "\xBF\xA8\xF0\xD9", "\xD0\xA0\xD0\xAF\xD0\xBE\xD1\x8D\xD1\x9C\xD0\x8C", "\xD0\x9F\xD0\x88\xE2\x84\x96\xD0\xB9"},
        {"ISO-8859-6", "\xC1\xC9\xD1\xD9\xE6\xEE", "\xBF\xEB\xDA\xCE", "\xD8\xA1\xD8\xA9\xD8\xB1\xD8\xB9\xD9\x86\xD9\x8E", "\xD8\x9F\xD9\x8B\xD8\xBA\xD8\xAE"},
        {"ISO-8859-7", "\xC0\xCF\xDF\xEE\xFD\xAF", "\xBF\xA7\xEE\xD7", "\xCE\x90\xCE\x9F\xCE\xAF\xCE\xBE\xCF\x8D\xE2\x80\x95", "\xCE\x8F\xC2\xA7\xCE\xBE\xCE\xA7"},
        {"ISO-8859-8", "\xDF\xE8\xF1\xFA\xA8\xB1", "\xBE\xB0\xA2\xEF", "\xE2\x80\x97\xD7\x98\xD7\xA1\xD7\xAA\xC2\xA8\xC2\xB1", "\xC2\xBE\xC2\xB0\xC2\xA2\xD7\x9F"},
        {"ISO-8859-9", "\xC0\xCF\xDE\xED\xFC\xAC", "\xBF\xA8\xF0\xD9", "\xC3\x80\xC3\x8F\xC5\x9E\xC3\xAD\xC3\xBC\xC2\xAC", "\xC2\xBF\xC2\xA8\xC4\x9F\xC3\x99"},
        {"ISO-8859-10", "\xC0\xCF\xDE\xED\xFC\xAC", "\xBF\xA8\xF0\xD9", "\xC4\x80\xC3\x8F\xC3\x9E\xC3\xAD\xC3\xBC\xC5\xBD", "\xC5\x8B\xC4\xBB\xC3\xB0\xC5\xB2"},
        {"ISO-8859-11", "\xC0\xCE\xE0\xEE\xA1\xAF", "\xBF\xAA\xF0\xD7", "\xE0\xB8\xA0\xE0\xB8\xAE\xE0\xB9\x80\xE0\xB9\x8E\xE0\xB8\x81\xE0\xB8\x8F", "\xE0\xB8\x9F\xE0\xB8\x8A\xE0\xB9\x90\xE0\xB8\xB7"},
        {"ISO-8859-13", "\xC0\xCF\xDE\xED\xFC\xAC", "\xBF\xA8\xF0\xD9", "\xC4\x84\xC4\xBB\xC5\xBD\xC4\xB7\xC3\xBC\xC2\xAC", "\xC3\xA6\xC3\x98\xC5\xA1\xC5\x81"},
        {"ISO-8859-14", "\xC0\xCF\xDE\xED\xFC\xAC", "\xBF\xA8\xF0\xD9", "\xC3\x80\xC3\x8F\xC5\xB6\xC3\xAD\xC3\xBC\xE1\xBB\xB2", "\xE1\xB9\xA1\xE1\xBA\x80\xC5\xB5\xC3\x99"},
        {"ISO-8859-15", "\xC0\xCF\xDE\xED\xFC\xAC", "\xBF\xA8\xF0\xD9", "\xC3\x80\xC3\x8F\xC3\x9E\xC3\xAD\xC3\xBC\xC2\xAC", "\xC2\xBF\xC5\xA1\xC3\xB0\xC3\x99"},
        {"windows-1252", "\x80\x99\x9F\xEC\xFC\xAD", "\xBF\xA7\xEE\xD6", "\xE2\x82\xAC\xE2\x84\xA2\xC5\xB8\xC3\xAC\xC3\xBC\xC2\xAD", "\xC2\xBF\xC2\xA7\xC3\xAE\xC3\x96"},
};

std::string document(const std::string& encoding, const std::string& id, const std::string& cursor) {
    return "<?xml version='1.0' encoding='" + encoding + "'?>\n<drawable cursor='" + cursor +
           "'><graphics id='" + id + "'><line start='0,0,0' end='1,0,0'/></graphics>" +
           "<graphics id='plain'><circle center='0,0,0' radius='1'/></graphics></drawable>";
}

TEST(DocumentEncodings, EachEncodingDrawsAsItsUtf8Text) {
    for (const Encoded& e : kEncodings) {
        SCOPED_TRACE(e.encoding);
        const std::string expected = zotest::traceText(document("UTF-8", e.idUtf8, e.cursorUtf8));
        EXPECT_EQ(zotest::traceText(document(e.encoding, e.id, e.cursor)), expected);

        ZoGiXmlDrawStream drawable;
        drawable.setXmlString(document(e.encoding, e.id, e.cursor).c_str());
        zorecord::RecordingHost host;
        host.draw(drawable);
        EXPECT_STREQ(drawable.getCursorType(), e.cursorUtf8);
        EXPECT_STREQ(drawable.getIdNameByGsMarker(1), e.idUtf8);
        EXPECT_STREQ(drawable.getIdNameByGsMarker(2), "plain");
    }
}

// Names are matched as libxml2 matches them, without regard to case; CP1252
// is the other common name of windows-1252.
TEST(DocumentEncodings, Windows1252UnderItsNames) {
    const std::string expected = zotest::traceText(document("UTF-8", "\xE2\x82\xAC", "\xC3\xA9"));
    for (const char* name : {"WINDOWS-1252", "Windows-1252", "cp1252"}) {
        EXPECT_EQ(zotest::traceText(document(name, "\x80", "\xE9")), expected) << name;
    }
}

// 0x81, 0x8D, 0x8F, 0x90 and 0x9D are not characters of windows-1252: as
// with any encoding error, the pass ends there and nothing of the element
// that holds the byte is drawn.
TEST(DocumentEncodings, Windows1252UndefinedBytesEndThePass) {
    for (const char byte : {'\x81', '\x8D', '\x8F', '\x90', '\x9D'}) {
        const std::string text = "<?xml version='1.0' encoding='windows-1252'?><drawable><graphics id='a'>"
                                 "<line start='0,0,0' end='1,0,0'/></graphics><graphics id='b" +
                                 std::string(1, byte) + "'><line start='2,0,0' end='3,0,0'/></graphics></drawable>";
        ZoGiXmlDrawStream drawable;
        drawable.setXmlString(text.c_str());
        zorecord::RecordingHost host;
        // libxml2 would print the decoding error; the pass says nothing.
        testing::internal::CaptureStderr();
        host.draw(drawable);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(byte)));
        EXPECT_EQ(host.lines(), zotest::drawLines("<drawable><graphics id='a'><line start='0,0,0' end='1,0,0'/>"
                                                  "</graphics></drawable>"));
        EXPECT_EQ(drawable.getIdNameByGsMarker(2), nullptr);
    }
}

// UTF-16 text holds zero bytes, which setXmlString stops at; a pass over
// such a text, stored directly, decodes it like its UTF-8 form.
std::string utf16(const std::string& ascii, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : ascii) {
        if (bigEndian) out.push_back('\0');
        out.push_back(c);
        if (!bigEndian) out.push_back('\0');
    }
    return out;
}

TEST(DocumentEncodings, Utf16WithEitherByteOrder) {
    // "&#xE4;" keeps the UTF-16 text ASCII-only apart from its markup; the
    // reference is the same document in UTF-8.
    const std::string body = "<drawable cursor='x&#xE4;'><graphics id='&#x20AC;1'><line start='0,0,0' end='1,0,0'/>"
                             "</graphics></drawable>";
    const std::vector<std::string> expected = zotest::drawLines(body);
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        ZoGiXmlDrawStreamImp imp;
        imp.xmlText = utf16("<?xml version='1.0' encoding='UTF-16'?>" + body, bigEndian);
        zorecord::RecordingHost host;
        imp.drawWorld(host.worldDraw());
        EXPECT_EQ(host.lines(), expected);
        EXPECT_EQ(imp.cursorType, "x\xC3\xA4");
        EXPECT_STREQ(imp.idNames.find(1), "\xE2\x82\xAC" "1");
    }
}

}  // namespace
