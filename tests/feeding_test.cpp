// A draw feeds libxml2 its own way (a kept parser context, the whole text
// pushed at once); it must draw exactly what libxml2's plain memory parse
// with a fresh context draws, document after document on one thread, after
// documents that left the kept context in any state.
#include <gtest/gtest.h>
#include <libxml/encoding.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/cache_tuning.h"
#include "support/document_builder.h"
#include "support/draw_helpers.h"
#include "support/feeding_difference.h"
#include "support/generated_documents.h"
#include "support/robustness_documents.h"

namespace {

// The drawable counts as the first level, hence the loop from 1: graphicsNested(257) opens the
// drawable and 256 graphics, and its deepest line is a 258th element. Each line ends at the x of
// its own level, so the last line drawn tells how deep the parse got.
std::string graphicsNested(int levels) {
    // A line at every level, so that where the parse stops shows.
    std::string open = "<drawable>", close = "</drawable>";
    for (int i = 1; i < levels; ++i) {
        open += "<graphics id='g" + std::to_string(i) + "'><line start='0,0,0' end='" + std::to_string(i) + ",0,0'/>";
        close = "</graphics>" + close;
    }
    return open + close;
}

// The smallest documents that pushing once read otherwise than pulling.
struct MendedCase {
    const char* what;
    std::string document;
    // What pulling draws (an encoding this platform's libxml2 lacks draws
    // nothing either way).
    const char* encoding;
    const char* drawn;
    const char* cursor;
};

std::vector<MendedCase> mendedCases() {
    return {
        {"an empty CDATA section in a ready image",
         "<drawable><graphics><image position=\"0,0,0\" uDir=\"1,0,0\" vDir=\"0,1,0\" srcWidth=\"5\" "
         "srcHeight=\"1\"><![CDATA[]]></image></graphics></drawable>",
         nullptr, "drawImage 5 1", ""},
        {"an EBCDIC declaration longer than 45 bytes",
         zotest::ebcdic("<?xml version=\"1.0\" encoding=\"IBM500\" standalone=\"no\"?><drawable cursor=\"[^]\"/>",
                        "IBM500"),
         "IBM500", nullptr, "[^]"},
        {"a declaration in ISO-8859-1 that runs on",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"" + std::string(179, ' ') + "?><drawable cursor=\"c\"/>",
         "ISO-8859-1", nullptr, "c"},
    };
}

bool encodingAvailable(const char* name) {
    if (name == nullptr) return true;
    xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(name);
    if (handler == nullptr) return false;
    xmlCharEncCloseFunc(handler);
    return true;
}

struct Drawing {
    std::vector<std::string> lines;
    std::string cursor;
    bool operator==(const Drawing& other) const { return lines == other.lines && cursor == other.cursor; }
    friend void PrintTo(const Drawing& d, std::ostream* out) {
        *out << "cursor \"" << d.cursor << "\", " << d.lines.size() << " calls";
        for (const std::string& line : d.lines) *out << "\n  " << line;
    }
};

// What a drawable draws from text (cut at its first zero byte, as a
// drawable stores it), and the cursor it is left with.
Drawing drawing(const std::string& text) {
    ZoGiXmlDrawStream drawable;
    drawable.setXmlString(text.c_str());
    zorecord::RecordingHost host;
    host.draw(drawable);
    return {host.lines(), drawable.getCursorType()};
}

bool draws(const Drawing& d, const char* call) {
    for (const std::string& line : d.lines)
        if (line.compare(0, std::strlen(call), call) == 0) return true;
    return false;
}

TEST(Feeding, OnceDifferentDocumentsDrawAsPulled) {
    for (const MendedCase& c : mendedCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(zotest::feedingDifference("", c.document), "");
        if (!encodingAvailable(c.encoding)) continue;
        const Drawing d = drawing(c.document);
        if (c.drawn != nullptr) {
            EXPECT_TRUE(draws(d, c.drawn));
        }
        EXPECT_EQ(d.cursor, c.cursor);
    }
}

// A declaration padded anywhere, in the encodings pushing read otherwise:
// both ways read it alike, and in an encoding that ASCII tells the padding
// changes nothing drawn. (An EBCDIC text is read with the code page guessed
// from its first bytes until its declaration names its own, pulled too, so
// there a longer declaration may read its rest otherwise.)
TEST(Feeding, DeclarationsOfEveryLengthDrawAsPulled) {
    const std::string body =
        "<drawable cursor=\"[^]!\"><graphics><line start=\"0,0,0\" end=\"1,0,0\"/></graphics></drawable>";
    for (const char* encoding : {"UTF-8", "ISO-8859-1", "ISO-8859-15", "windows-1252", "IBM037", "IBM500", "IBM1047"}) {
        const bool ebcdic = std::string(encoding).compare(0, 3, "IBM") == 0;
        const auto encoded = [&](const std::string& text) { return ebcdic ? zotest::ebcdic(text, encoding) : text; };
        const std::string parts[] = {"<?xml", " version=\"1.0\"", std::string(" encoding=\"") + encoding + "\"",
                                     " standalone=\"no\"", "?>"};
        const Drawing plain = drawing(encoded(parts[0] + parts[1] + parts[2] + parts[3] + parts[4] + body));
        if (encodingAvailable(encoding)) {
            EXPECT_EQ(plain.cursor, "[^]!") << encoding;
        }
        for (int gap = 1; gap <= 4; ++gap) {
            for (int length = 0; length <= 260; ++length) {
                std::string declaration;
                for (int i = 0; i <= 4; ++i) {
                    if (i == gap) declaration += std::string(static_cast<std::size_t>(length), i == 3 ? '\n' : ' ');
                    declaration += parts[i];
                }
                const std::string document = encoded(declaration + body);
                ASSERT_EQ(zotest::feedingDifference("", document), "") << encoding << ", gap " << gap << ", " << length;
                if (!ebcdic) {
                    ASSERT_EQ(drawing(document), plain) << encoding << ", gap " << gap << ", " << length;
                }
            }
        }
    }
}

// Where a text is pushed and where pulled is the text's length: it never
// shows in the drawing. Each document drawn short, padded to just below,
// at and past the length pushed, and to 300 KB, before its root and after.
TEST(Feeding, TheLengthOfATextNeverChangesItsDrawing) {
    std::vector<MendedCase> cases = mendedCases();
    cases.push_back({"the showcase", zotest::generatedShowcase(), nullptr, nullptr, nullptr});
    for (const MendedCase& c : cases) {
        SCOPED_TRACE(c.what);
        const bool ebcdic = c.document[0] == '\x4C';
        const auto encoded = [&](const std::string& text) { return ebcdic ? zotest::ebcdic(text, "IBM500") : text; };
        const Drawing plain = drawing(c.document);
        // After the declaration, if any: the root follows.
        const std::size_t declarationEnd = c.document.find(encoded("?>"));
        const std::size_t before = declarationEnd == std::string::npos ? 0 : declarationEnd + 2;
        const std::size_t limit = static_cast<std::size_t>(kMaxPushedTextBytes);
        for (const std::size_t length : {limit - 1, limit, limit + 1, std::size_t(300000)}) {
            const std::size_t padding = length - c.document.size();
            const std::string trailing = c.document + encoded(std::string(padding, ' '));
            std::string leading = c.document;
            leading.insert(before, encoded("<!--" + std::string(padding - 7, ' ') + "-->"));
            ASSERT_EQ(trailing.size(), length);
            ASSERT_EQ(leading.size(), length);
            EXPECT_EQ(drawing(trailing), plain) << length << " bytes, padded after the root";
            EXPECT_EQ(drawing(leading), plain) << length << " bytes, padded before the root";
        }
    }
}

// Documents that leave a kept context in every state a draw can leave it:
// stopped at an error, at the depth limit, at an entity, in another
// encoding, with a dictionary full of names, with a large attribute array.
std::vector<std::string> hostileDocuments() {
    const std::string representative = zotest::representativeDocument();
    std::vector<std::string> documents = {
        "",
        "<",
        "<drawable",
        "<drawable><graphics id='a'><line start='0,0,0' end='1,0,0'/>",
        "<drawable><graphics a='<'/></drawable>",
        "<drawable><graphics id='x&amp;y&#38;z&#x41;'><line start='0,0,0' end='1,0,0'/>&undeclared;"
        "<line start='1,0,0' end='2,0,0'/></graphics></drawable>",
        "<!DOCTYPE drawable [<!ENTITY e 'text'>]><drawable cursor='&e;'><graphics id='i'/></drawable>",
        "<!DOCTYPE drawable SYSTEM 'nowhere.dtd'><drawable cursor='c'/>",
        "<?xml version='1.0' encoding='ISO-8859-1'?><drawable cursor='\xE9t\xE9'><graphics id='\xC4'/></drawable>",
        "<?xml version='1.0' encoding='windows-1252'?><drawable cursor='\x80'><graphics id='\x93q\x94'/></drawable>",
        "<?xml version='1.0' encoding='windows-1252'?><drawable cursor='\x81'/>",  // undefined in windows-1252
        "<?xml version='1.0' encoding='no-such-encoding'?><drawable cursor='c'/>",
        "\xEF\xBB\xBF<drawable cursor='after a byte order mark'/>",
        "<?xml version='1.0' encoding='UTF-8'?>\n<drawable cursor='declared'>\n</drawable>\n",
        "<drawable cursor='bad \xC3\x28 byte'/>",
        "<drawable><graphics id='i'><![CDATA[text]]><line start='0,0,0' end='1,0,0'/></graphics></drawable>",
        "<drawable><graphics><polyline><vertices><vertex><![CDATA[1,2,3]]></vertex><vertex>4,<![CDATA[5]]>,6"
        "</vertex></vertices></polyline></graphics></drawable>",
        "<drawable><graphics><polyline><vertices><vertex>1,2,3</vertex><vertex><![CDATA[4,5\x01]]></vertex>"
        "</vertices></polyline></graphics></drawable>",
        "<drawable><!-- a comment --><?pi data?><graphics id='c'><line start='0,0,0' end='1,0,0'/></graphics>"
        "</drawable><!-- after -->",
        "<drawable/><drawable/>",
        "<a:drawable xmlns:a='urn:x'><a:graphics id='ns'><a:line start='0,0,0' end='1,0,0'/></a:graphics>"
        "</a:drawable>",
        "<drawable><graphics id='t\tl\nc\rr'/></drawable>\r\n",
        graphicsNested(256),
        graphicsNested(257),
        graphicsNested(258),
        graphicsNested(300),
        "<drawable><x>" + zotest::nested(300, "y") + "</x><graphics id='after'/></drawable>",
        "<drawable><graphics>" + zotest::nested(254, "transform") + "</graphics></drawable>",
        representative,
        zotest::representativeDocument("\r\n"),
        representative.substr(0, representative.size() / 2),
        zotest::generatedShowcase(),
    };
    for (const MendedCase& c : mendedCases()) documents.push_back(c.document);
    // Many distinct names, and an element with many attributes: a kept
    // context that grew this much is dropped.
    std::string names = "<drawable>";
    for (int i = 0; i < 3000; ++i) names += "<n" + std::to_string(i) + " a" + std::to_string(i) + "='1'/>";
    documents.push_back(names + "<graphics id='last'/></drawable>");
    std::string attributes = "<drawable><graphics id='many'";
    for (int i = 0; i < 600; ++i) attributes += " x" + std::to_string(i) + "='" + std::to_string(i) + "'";
    documents.push_back(attributes + "><line start='0,0,0' end='1,0,0'/></graphics></drawable>");
    return documents;
}

// Covers each ordered pair, a document after itself included, so the work grows with the square of
// the list. An empty difference means both ways of parsing drew the same. The message prints at
// most 300 bytes because some documents are very long.
TEST(Feeding, EveryDocumentAfterEveryOtherDrawsAsAFreshParse) {
    const std::vector<std::string> documents = hostileDocuments();
    for (std::size_t before = 0; before < documents.size(); ++before) {
        for (std::size_t i = 0; i < documents.size(); ++i) {
            ASSERT_EQ(zotest::feedingDifference(documents[before], documents[i]), "")
                << "document " << i << " after document " << before << ":\n" << documents[i].substr(0, 300);
        }
    }
}

// Cut anywhere, the representative document (every element kind, an image,
// line breaks of both kinds) stops at the same place both ways.
TEST(Feeding, EveryTruncationDrawsAsAFreshParse) {
    for (const char* lineBreak : {"\n", "\r\n"}) {
        const std::string document = zotest::representativeDocument(lineBreak);
        // The bounds include the empty text and the whole document. Cuts fall between any two
        // bytes, so in the second round also between a carriage return and its line feed. The
        // complete document goes first each time, so every cut meets the same preceding state.
        for (std::size_t length = 0; length <= document.size(); ++length) {
            ASSERT_EQ(zotest::feedingDifference(document, document.substr(0, length)), "") << "cut at " << length;
        }
    }
}

// Cut anywhere, the generator's showcase (a CDATA section of every form, a
// DOCTYPE with an internal subset, comments and processing instructions
// everywhere, non-ASCII and long names) stops at the same place both ways,
// in UTF-8 and declared as windows-1252 with a long declaration.
TEST(Feeding, EveryTruncationOfTheShowcaseDrawsAsAFreshParse) {
    const std::string showcase = zotest::generatedShowcase();
    const std::string declared = "<?xml version=\"1.0\" encoding=\"windows-1252\"" + std::string(100, ' ') + "?>" +
                                 showcase.substr(showcase.find("?>") + 2);
    for (const std::string& document : {showcase, declared}) {
        for (std::size_t length = 0; length <= document.size(); ++length)
            ASSERT_EQ(zotest::feedingDifference(document, document.substr(0, length)), "") << "cut at " << length;
    }
}

// The generator's documents (generated_documents.h), each drawn right after
// the one before; they must reach what they are for.
TEST(Feeding, GeneratedCornerDocumentsDrawAsFreshParses) {
    zotest::Choices choices(20270103);
    std::string previous;
    int images = 0, ebcdic = 0;
    for (int i = 0; i < 4000; ++i) {
        const std::string document = zotest::generatedDocument(choices);
        ASSERT_EQ(zotest::feedingDifference(previous, document), "") << "document " << i << ":\n" << document;
        if (document.compare(0, 4, "\x4C\x6F\xA7\x94") == 0) ++ebcdic;
        for (const std::string& call : zotest::drawLines(document))
            if (call.compare(0, 9, "drawImage") == 0) {
                ++images;
                break;
            }
        previous = document;
    }
    EXPECT_GT(images, 1000);
    EXPECT_GT(ebcdic, 300);
}

// Random documents in the language, with misplaced and unknown elements,
// odd attribute values, entities, CDATA, comments and random damage, each
// drawn right after the one before.
class DocumentGenerator {
public:
    // The same seed repeats the same documents within one build. Another compiler or standard
    // library may produce others, because the distributions' results and the order in which
    // operands of + are evaluated are not fixed by the language.
    explicit DocumentGenerator(std::uint32_t seed) : random_(seed) {}

    // Damage comes last so that it can hit the prologue as well as the elements. Under the
    // ISO-8859-1 prologue, the two-byte UTF-8 value that value() can give reads as two characters.
    std::string document() {
        std::string out;
        if (chance(10)) out += pick({"<?xml version='1.0'?>", "<?xml version='1.0' encoding='ISO-8859-1'?>",
                                     "\xEF\xBB\xBF", "<!DOCTYPE drawable>", "<!-- c -->"});
        element(out, "drawable", 0);
        if (chance(10)) damage(out);
        return out;
    }

private:
    // Draws 0 to 99, so chance(30) is true for 30 of 100 values, chance(0) never and chance(100)
    // always.
    bool chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(random_) < percent; }
    // Gives 0 to n - 1. n must be at least 1, because the distribution is undefined for an empty
    // range; callers check for empty lists and texts first.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    // The array reference lets a braced list be passed directly. That array ends with the full
    // expression, but the returned pointer stays valid because it points to a string literal.
    template <std::size_t N>
    const char* pick(const char* const (&choices)[N]) {
        return choices[below(static_cast<int>(N))];
    }
    // Outside the odd values the range is -1000 to 1000, for example a draw of 1007 gives "7" or
    // "7.25".
    std::string number() {
        // Inside a point these also upset the component count: "1," as the first number gives
        // "1,,2,3", and the empty text leaves a component blank.
        static const char* const kOdd[] = {"0x10", "nan", "inf", "1e400", " 7 ", "-0", ".5", "1,", "abc", ""};
        if (chance(15)) return pick(kOdd);
        return std::to_string(below(2001) - 1000) + (chance(30) ? ".25" : "");
    }
    std::string point() { return number() + "," + number() + "," + number(); }
    // Chooses by attribute name alone, whatever the element; names not listed, such as start or
    // zAxis, get a point. No value holds a raw quote, "<" or unescaped "&", so attributes() can
    // wrap it in either kind of quote.
    std::string value(const std::string& name) {
        if (name == "color") return pick({"#ff0000", "0x00ff00", "12", "red", "#FFFFFFFFFF"});
        if (name == "linetype") return pick({"Dashed", "Long_Dash_Dot", "nope", ""});
        if (name == "type") return pick({"World", "Screen", "Viewport", "WorldWithScreenOffset", "x"});
        if (name == "filled" || name == "isClosed") return pick({"true", "false", "TRUE"});
        if (name == "id" || name == "cursor")
            return pick({"a", "", "w&amp;x", "t&#9;n", "\xC3\xA9", "&lt;&gt;&quot;", "sp  ace"});
        if (name == "lineweight" || name == "srcWidth" || name == "srcHeight") return number();
        if (name == "radius" || name == "angle") return number();
        return point();
    }
    static std::vector<std::string> attributesOf(const std::string& element) {
        if (element == "drawable") return {"cursor"};
        if (element == "graphics") return {"id", "color", "linetype", "lineweight", "filled"};
        if (element == "line") return {"start", "end"};
        if (element == "circle") return {"center", "radius", "normal"};
        if (element == "polyline" || element == "polygon") return {"isClosed"};
        if (element == "positionTransform" || element == "scaleTransform") return {"type", "value"};
        if (element == "rotateTransform") return {"type", "zAxis", "angle"};
        if (element == "image") return {"position", "srcWidth", "srcHeight", "uDir", "vDir", "xOffset", "yOffset"};
        return {};
    }
    void attributes(std::string& out, const std::string& element) {
        static const char* const kNames[] = {"id", "color", "linetype", "lineweight", "filled", "start", "end",
                                             "center", "radius", "normal", "type", "value", "zAxis", "angle",
                                             "isClosed", "srcWidth", "srcHeight", "position", "cursor", "other"};
        std::vector<std::string> names;
        // Leaving out each attribute one time in five also tests missing ones: a line has both
        // start and end in about 64 of 100 cases.
        for (const std::string& name : attributesOf(element))
            if (chance(80)) names.push_back(name);
        // The extra name may already be in the list, which makes a repeated attribute too.
        if (chance(10)) names.push_back(pick(kNames));
        if (chance(3) && !names.empty()) names.push_back(names.front());  // a repeated attribute: malformed
        for (const std::string& name : names) {
            const char quote = chance(50) ? '\'' : '"';
            out += " " + name + "=" + quote + value(name) + quote;
        }
    }
    // Several forms split a coordinate text into more than one parser event or node: "1,&#50;,3"
    // reads as 1,2,3, with the 2 coming from a character reference.
    void text(std::string& out) {
        switch (below(6)) {
            case 0: out += point(); break;
            case 1: out += "<![CDATA[" + point() + "]]>"; break;
            case 2: out += "1,&#50;,3"; break;
            case 3: out += "<!-- x -->" + point(); break;
            case 4: out += "\n  "; break;
            default: out += number(); break;
        }
    }
    // Writes one element and, by recursion, its subtree, appending to out.
    void element(std::string& out, const std::string& name, int depth) {
        out += "<" + name;
        attributes(out, name);
        static const char* const kChildren[] = {"graphics", "line", "polyline", "vertices", "vertex", "circle",
                                                "image", "transform", "matrix", "origin", "xAxis", "yAxis",
                                                "zAxis", "positionTransform", "scaleTransform",
                                                "rotateTransform", "polygon", "unknown"};
        // Up to four children near the top, up to two from depth 3, none below depth 7. The extra
        // child for a graphics applies at any depth, so past depth 7 the recursion goes on only
        // while that single child is itself a graphics.
        int children = depth > 7 ? 0 : below(depth < 3 ? 5 : 3);
        if (name == "drawable" || name == "graphics") children += 1;
        if (children == 0 && chance(50)) {
            out += "/>";
            return;
        }
        out += ">";
        for (int i = 0; i < children; ++i) {
            if (chance(30)) text(out);
            // Mostly what the grammar allows there, sometimes anything.
            const std::vector<std::string> allowed = allowedUnder(name);
            // The empty check must come first, since below(0) is not allowed. Elements without a
            // list, such as line or vertex, take any child; the others do so 15 times in 100.
            element(out, allowed.empty() || chance(15) ? pick(kChildren) : allowed[below(int(allowed.size()))],
                    depth + 1);
        }
        // The only place where an element without children can get text.
        if (chance(40)) text(out);
        out += "</" + name + ">";
    }
    // An empty result means no grammar entry, which element() treats as free choice, not as a ban
    // on children.
    static std::vector<std::string> allowedUnder(const std::string& name) {
        if (name == "drawable") return {"graphics"};
        if (name == "graphics")
            return {"line", "polyline", "circle", "image", "transform", "positionTransform", "scaleTransform",
                    "rotateTransform", "graphics", "polygon"};
        if (name == "transform") return {"matrix", "graphics"};
        if (name == "matrix") return {"origin", "xAxis", "yAxis", "zAxis"};
        if (name == "polyline" || name == "polygon") return {"vertices"};
        if (name == "vertices") return {"vertex"};
        if (name == "positionTransform" || name == "scaleTransform" || name == "rotateTransform") return {"graphics"};
        return {};
    }
    // Makes one change at a byte position inside the text, which may split a tag, a reference or a
    // multi-byte character. Cutting at position 0 leaves an empty document, and an insertion goes
    // before an existing byte, never at the very end.
    void damage(std::string& out) {
        if (out.empty()) return;
        const std::size_t at = static_cast<std::size_t>(below(static_cast<int>(out.size())));
        switch (below(4)) {
            case 0: out.resize(at); break;
            case 1: out.insert(at, 1, pick({"<", "&", "\x01", "\xFF", ">", "'", "\""})[0]); break;
            case 2: out.erase(at, 1); break;
            default: out.insert(at, "&ent;"); break;
        }
    }

    // Every choice advances this one engine, so adding, removing or moving a draw changes all
    // later documents of the sequence.
    std::mt19937 random_;
};

// Each document is compared after the one before it, the first after an empty text. The inner loop
// counts a document once, at its first call beginning with "draw", and more than 500 of the 3000
// must have one.
TEST(Feeding, GeneratedDocumentsOneAfterAnotherDrawAsFreshParses) {
    DocumentGenerator generator(20261225);
    std::string previous;
    int drawing = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::string document = generator.document();
        ASSERT_EQ(zotest::feedingDifference(previous, document), "") << "document " << i << ":\n" << document;
        for (const std::string& call : zotest::drawLines(document))
            if (call.compare(0, 4, "draw") == 0) {
                ++drawing;
                break;
            }
        previous = document;
    }
    // Documents that draw nothing would compare little.
    EXPECT_GT(drawing, 500);
}

}  // namespace
