/*
 * Turns a stream of choices into one XML drawing document, so that equal seeds or equal bytes lead
 * to equal choices. Generator settles the charset and whether malformed XML is allowed, writes the
 * prolog, a recursive element tree and what follows the root into one string, may damage it, and
 * converts it to EBCDIC or UTF-16 last. The draws come from one shared Choices, so adding,
 * removing or moving a draw shifts those after it. Entities declared in the DOCTYPE are remembered
 * for later references, so it has to come before the root. generatedShowcase() draws nothing and
 * gives a fixed document.
 */
#include "support/generated_documents.h"

#include <algorithm>
#include <array>
#include <vector>

#include "support/robustness_documents.h"

namespace zotest {

Choices::Choices(std::uint32_t seed) : fromBytes_(false), random_(seed) {}

// Keeps the pointer and does not copy, so the bytes must outlive the Choices.
Choices::Choices(const std::uint8_t* data, std::size_t size) : fromBytes_(true), data_(data), size_(size) {}

// Reads the bytes high one first. Once the data has run out, zeros are shifted in instead: with
// the single byte 0x01 left, next(2) gives 0x0100, and from then on each call gives 0. A short
// input is thus still enough for a whole document.
unsigned Choices::next(unsigned bytes) {
    unsigned value = 0;
    for (unsigned i = 0; i < bytes; ++i) {
        value <<= 8;
        if (size_ != 0) {
            value |= *data_++;
            --size_;
        }
    }
    return value;
}

unsigned Choices::below(unsigned n) {
    // Covers n of 0, which would divide by zero below, and uses up no input when there is nothing
    // to choose.
    if (n <= 1) return 0;
    // The engine's output is the same on every platform; a standard
    // distribution's is not.
    if (!fromBytes_) return static_cast<unsigned>(random_() % n);
    // One byte reaches ranges up to 256 and two bytes up to 65536, which is why callers cap larger
    // ranges at 65536. Example: the byte 250 with n = 100 gives 50.
    return next(n <= 256 ? 1 : 2) % n;
}

namespace {

// ASCII 0x20 to 0x7E, then tab, line feed and carriage return, in IBM037;
// IBM500 and IBM1047 differ from it only in a few punctuation marks.
constexpr std::array<unsigned char, 98> kIbm037 = {
    0x40, 0x5a, 0x7f, 0x7b, 0x5b, 0x6c, 0x50, 0x7d, 0x4d, 0x5d, 0x5c, 0x4e, 0x6b, 0x60, 0x4b, 0x61, 0xf0,
    0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0x7a, 0x5e, 0x4c, 0x7e, 0x6e, 0x6f, 0x7c, 0xc1,
    0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xd1, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9,
    0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xba, 0xe0, 0xbb, 0xb0, 0x6d, 0x79, 0x81, 0x82, 0x83,
    0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0xa2, 0xa3,
    0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xc0, 0x4f, 0xd0, 0xa1, 0x05, 0x25, 0x0d};

// The characters listed here take their byte from this table for the other two code pages; the
// rest share kIbm037.
struct CodePageDifference {
    char ascii;
    unsigned char ibm500, ibm1047;
};
constexpr CodePageDifference kDifferences[] = {
    {'!', 0x4f, 0x5a}, {'[', 0x4a, 0xad}, {']', 0x5a, 0xbd}, {'^', 0x5f, 0x5f}, {'|', 0xbb, 0x4f}};

// Maps one character at a time, so the text keeps its length. Characters outside the table, such
// as other control characters and bytes above 0x7E, pass through unchanged.
unsigned char ebcdicByte(char c, const std::string& codePage) {
    // Has to come before the table lookup, which would give the IBM037 byte. A code page name
    // other than IBM037 and IBM500 is taken as IBM1047 here.
    for (const CodePageDifference& d : kDifferences)
        if (d.ascii == c && codePage != "IBM037") return codePage == "IBM500" ? d.ibm500 : d.ibm1047;
    // char may be signed; without the cast a byte above 0x7F could be negative and fail the range
    // tests for the wrong reason.
    const auto u = static_cast<unsigned char>(c);
    // The table starts at the space, so 'A' (0x41) is at index 33 and '~' at 94; the three control
    // characters follow at 95 to 97.
    if (u >= 0x20 && u <= 0x7e) return kIbm037[u - 0x20];
    if (c == '\t') return kIbm037[95];
    if (c == '\n') return kIbm037[96];
    if (c == '\r') return kIbm037[97];
    return u;  // a zero byte stays one
}

// For the first three the generator writes the final bytes directly, with nonAscii() and
// nonAsciiName() choosing by charset. The others are written as ASCII or UTF-8 and converted by
// encoded() at the end.
enum class Charset { utf8, latin1, windows1252, ebcdic, utf16le, utf16be };

// UTF-8 (as the generator writes it: valid, up to four bytes) as UTF-16.
std::string utf16(const std::string& utf8, bool bigEndian) {
    std::string out;
    auto unit = [&](unsigned u) {
        const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    };
    // Takes one character per round: the lead byte tells how many bytes follow, and each adds six
    // bits. E5 9B BE becomes the single unit 0x56FE.
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        unsigned code = b;
        int extra = 0;
        if (b >= 0xF0) code = b & 0x07, extra = 3;
        else if (b >= 0xE0) code = b & 0x0F, extra = 2;
        else if (b >= 0xC0) code = b & 0x1F, extra = 1;
        ++i;
        // The size check matters because damage() runs before the conversion and can cut a
        // sequence short at the end of the text.
        for (int k = 0; k < extra && i < utf8.size(); ++k, ++i)
            code = code << 6 | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        // Code points past 0xFFFF take a surrogate pair: F0 9F 98 80 is 0x1F600, written as 0xD83D
        // and 0xDE00.
        if (code >= 0x10000) {
            unit(0xD800 + ((code - 0x10000) >> 10));
            unit(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            unit(code);
        }
    }
    return out;
}

// A few small PNG files as Base64 text, made once.
const std::string& png(unsigned which) {
    // The sizes must stay in step with kSizes in imageAttributes(), which uses the same index. The
    // static vector also keeps the returned reference valid.
    static const std::vector<std::string> texts = {pngBase64(1, 1), pngBase64(2, 3), pngBase64(5, 1)};
    return texts[which % texts.size()];
}

// Writes one document. Its members hold the decisions made at the start, which the writing methods
// consult as they go, so an object serves for a single call of document().
class Generator {
public:
    explicit Generator(Choices& choices) : c_(choices) {}

    std::string document() {
        // Comes first because the non-ASCII text, the declaration and the byte order mark all
        // depend on it.
        chooseCharset();
        // A flawed document holds malformed XML somewhere; the others only
        // what a well-formed document may (skipped elements, odd values).
        flawed_ = c_.chance(35);
        std::string out;
        // Always the UTF-8 form; encoded() turns it into the right mark for UTF-16. It goes before
        // the declaration, which has to open the text.
        if (bom_) out += "\xEF\xBB\xBF";
        if (declared_) out += declaration();
        misc(out);
        if (c_.chance(20)) out += doctype();
        misc(out);
        // One document in twenty has graphics as its root and one a long unknown name; the other
        // eighteen have drawable.
        const unsigned root = c_.below(20);
        element(out, root == 0 ? "graphics" : root == 1 ? longName() : "drawable", 0);
        afterRoot(out);
        if (flaw(25)) damage(out);
        // The zero byte can land anywhere from the start to just past the end, hence size + 1
        // positions. The cap matches the two bytes below() reads at most.
        if (flaw(8)) out.insert(c_.below(static_cast<unsigned>(std::min<std::size_t>(out.size() + 1, 65536))), 1, '\0');
        return encoded(out);
    }

private:
    template <std::size_t N>
    const char* pick(const char* const (&choices)[N]) {
        // A braced list passed here is a temporary array, but the returned pointer is to a string
        // literal and outlives it.
        return choices[c_.below(static_cast<unsigned>(N))];
    }
    // In an unflawed document the && stops before chance(), so no choice is used up.
    bool flaw(unsigned percent) { return flawed_ && c_.chance(percent); }

    void chooseCharset() {
        // Out of 100: 60 UTF-8, 22 a single-byte charset, 12 EBCDIC, 3 a false declaration and 3
        // UTF-16.
        const unsigned kind = c_.below(100);
        if (kind < 60) {
            charset_ = Charset::utf8;
            declared_ = c_.chance(40);
            // An empty name makes declaration() leave out the encoding part altogether.
            encodingName_ = c_.chance(50) ? pick({"UTF-8", "utf-8", "UTF8"}) : "";
            bom_ = c_.chance(10);
        } else if (kind < 82) {
            charset_ = c_.chance(50) ? Charset::windows1252 : Charset::latin1;
            declared_ = true;
            encodingName_ = charset_ == Charset::windows1252 ? pick({"windows-1252", "CP1252"})
                                                             : pick({"ISO-8859-1", "ISO-8859-15", "latin1",
                                                                     "ISO-8859-2"});
            // The mark is the UTF-8 one, so here it contradicts the encoding named after it.
            bom_ = c_.chance(5);
        } else if (kind < 94) {
            // EBCDIC is known only by its declaration's first four bytes.
            charset_ = Charset::ebcdic;
            declared_ = true;
            // codePage_ is what the bytes are written in, encodingName_ what the declaration
            // claims. They differ when the 15 percent branch below picks another page or no name
            // at all. bom_ stays false, since a mark would come ahead of the declaration's four
            // bytes.
            codePage_ = pick({"IBM037", "IBM500", "IBM1047"});
            encodingName_ = c_.chance(85) ? codePage_ : c_.chance(50) ? pick({"IBM037", "IBM500", "IBM1047"}) : "";
        } else if (kind < 97) {
            // An ASCII declaration naming what the rest is not.
            charset_ = Charset::utf8;
            declared_ = true;
            encodingName_ = pick({"IBM500", "UTF-16", "no-such-encoding", "UCS-4", "ISO-2022-JP"});
        } else {
            charset_ = c_.chance(50) ? Charset::utf16le : Charset::utf16be;
            // Both this and bom_ can turn out false, leaving UTF-16 text that nothing announces.
            declared_ = c_.chance(70);
            encodingName_ = c_.chance(70) ? "UTF-16" : "";
            bom_ = c_.chance(60);
        }
    }

    std::string encoded(const std::string& text) const {
        switch (charset_) {
            case Charset::ebcdic: return ebcdic(text, codePage_);
            // The UTF-8 byte order mark the text may begin with becomes UTF-16's.
            case Charset::utf16le: return utf16(text, false);
            // The mark EF BB BF decodes to the unit 0xFEFF, written FE FF in this order.
            case Charset::utf16be: return utf16(text, true);
            default: return text;
        }
    }

    // White space, now and then of a length near the edges of the parser's
    // pieces (45, 90 and 180 bytes).
    std::string space(bool mayBeEmpty) {
        static const unsigned kLengths[][2] = {{1, 1}, {1, 3}, {30, 60}, {80, 100}, {150, 200}, {200, 400}};
        // Callers pass false where XML demands white space, as between two attributes, and true
        // where it is optional.
        if (mayBeEmpty && c_.chance(40)) return "";
        // Nine times in ten one of the two short rows, otherwise one of the four long ones.
        const unsigned* range = kLengths[c_.chance(90) ? c_.below(2) : 2 + c_.below(4)];
        // Both ends of the range count: {30, 60} gives 30 plus 0 to 30.
        const unsigned length = range[0] + c_.below(range[1] - range[0] + 1);
        std::string out;
        // length counts pieces rather than bytes: a carriage return with line feed is one piece,
        // so the result can be longer.
        for (unsigned i = 0; i < length; ++i)
            out += c_.chance(85) ? std::string(" ") : pick({"\t", "\n", "\r", "\r\n"});
        return out;
    }

    std::string quoted(const std::string& value) {
        // The value is not escaped, so it must contain neither kind of quote nor a bare less-than
        // sign.
        const char q = c_.chance(50) ? '"' : '\'';
        return q + value + q;
    }

    // (Every choice in a statement of its own: the operands of one + are
    // evaluated in an order each compiler picks.)
    std::string declaration() {
        std::string out = "<?xml";
        out += space(false);
        out += "version";
        out += space(true);
        out += "=";
        out += space(true);
        out += quoted(c_.chance(95) ? "1.0" : "1.1");
        // XML fixes the order version, encoding, standalone, so these parts cannot be swapped.
        if (!encodingName_.empty()) {
            out += space(false);
            out += "encoding";
            out += space(true);
            out += "=";
            out += quoted(encodingName_);
        }
        if (c_.chance(30)) {
            out += space(false);
            out += "standalone=";
            out += quoted(c_.chance(50) ? "yes" : "no");
        }
        out += space(true);
        return out + "?>";
    }

    void misc(std::string& out) {
        // Up to three items; two of the four cases give white space.
        for (unsigned n = c_.below(4); n > 0; --n) {
            switch (c_.below(4)) {
                case 0: out += comment(); break;
                case 1: out += processingInstruction(); break;
                default: out += space(false); break;
            }
        }
    }

    std::string comment() {
        // Two hyphens in a row are not allowed inside a comment.
        if (flaw(5)) return "<!-- a -- b -->";
        // The contents would mean something elsewhere but are plain text in a comment. Each ends
        // in a space, so no hyphen touches the closing mark.
        return "<!--" + std::string(c_.chance(20) ? "" : pick({" c ", " - ", " ]]> ", " <graphics/> ", " & "})) + "-->";
    }

    std::string processingInstruction() {
        if (flaw(5)) return "<?xml version='1.0'?>";  // a declaration out of place
        std::string out = "<?";
        out += pick({"pi", "target", "x-y"});
        // The trailing question mark puts two of them before the closing bracket, and just the
        // second belongs to the end mark.
        out += c_.chance(30) ? "" : " data ?";
        return out + "?>";
    }

    struct Declaration {
        const char* entity;  // the general entity it declares, if any
        const char* text;
    };

    std::string doctype() {
        std::string out = "<!DOCTYPE drawable";
        if (c_.chance(20)) out += " SYSTEM \"nowhere.dtd\"";
        if (c_.chance(85)) {
            out += " [";
            // The row for q declares a parameter entity whose text in turn declares q, so q exists
            // only once the reference to pe has been expanded.
            static const Declaration kDeclarations[] = {
                {"pt", "<!ENTITY pt \"1,2,3\">"},
                {"img", "<!ENTITY img \"iVBORw0KGgo\">"},
                {"cd", "<!ENTITY cd \"<![CDATA[4,5,6]]>\">"},
                {"g", "<!ENTITY g \"<graphics id='from-entity'><line start='0,0,0' end='1,1,1'/></graphics>\">"},
                {"q", "<!ENTITY % pe \"<!ENTITY q 'from a parameter entity'>\"> %pe;"},
                {"ext", "<!ENTITY ext SYSTEM \"nowhere.xml\">"},
                {nullptr, "<!ATTLIST graphics color CDATA \"#00FF00\">"},
                {nullptr, "<!ATTLIST image srcWidth CDATA \"5\" srcHeight CDATA \"1\" position CDATA \"0,0,0\" "
                          "uDir CDATA \"1,0,0\" vDir CDATA \"0,1,0\">"},
                {nullptr, "<!ELEMENT drawable ANY>"},
                {nullptr, "<!-- in the subset -->"},
                {nullptr, "<?pi in the subset?>"},
            };
            // One to six rows, drawn with repeats. A row drawn twice also puts its entity into
            // entities_ twice, which raises the odds of it being referenced.
            for (unsigned n = 1 + c_.below(6); n > 0; --n) {
                out += space(true);
                const Declaration& d = kDeclarations[c_.below(sizeof kDeclarations / sizeof kDeclarations[0])];
                out += d.text;
                if (d.entity != nullptr) entities_.push_back(d.entity);
            }
            // Without the bracket the internal subset never closes and the rest of the document is
            // read as part of it.
            if (!flaw(10)) out += "]";
        }
        return out + ">";
    }

    // A reference: to a predefined entity or a character mostly, to one the
    // subset declared now and then (which a parse without entity callbacks
    // reports as undefined), in a flawed document to any.
    std::string entity() {
        static const char* const kAny[] = {"pt", "img", "cd", "g", "q", "ext", "undeclared"};
        if (flaw(30)) return std::string("&") + pick(kAny) + ";";
        if (!entities_.empty() && c_.chance(flawed_ ? 50 : 5))
            return "&" + entities_[c_.below(static_cast<unsigned>(entities_.size()))] + ";";
        // The character references stand for the digits 2 and 3 and for e with an acute accent, so
        // the first two can still be part of a number.
        return pick({"&amp;", "&lt;", "&#50;", "&#x33;", "&#233;"});
    }

    std::string longName() {
        // 100 to 399 characters or 1000 to 2999, all the same letter.
        const unsigned length = c_.chance(50) ? 100 + c_.below(300) : 1000 + c_.below(2000);
        return std::string(length, pick({"n", "x", "g"})[0]);
    }

    std::string nonAscii() {
        switch (charset_) {
            case Charset::latin1: return pick({"\xE9", "\xFF", "\xC4\xD6"});
            case Charset::windows1252:
                if (flaw(10)) return "\x81";  // undefined in windows-1252
                return pick({"\x80", "\x93q\x94", "\xE9"});
            case Charset::ebcdic: return "e";  // ASCII only: the table knows nothing else
            // No malformed UTF-8 is offered here, for utf16() would hide it: C3 28 would come out
            // as the ordinary unit 0x00E8.
            case Charset::utf16le:
            case Charset::utf16be: return pick({"\xC3\xA9", "\xE5\x9B\xBE", "\xF0\x9F\x98\x80"});
            default:
                // C3 announces a second byte from 80 to BF, and 28 is not one.
                if (flaw(10)) return "\xC3\x28";  // not UTF-8
                return pick({"\xC3\xA9", "\xE5\x9B\xBE", "\xF0\x9F\x98\x80"});
        }
    }

    // Non-ASCII letters, as a name may hold them.
    std::string nonAsciiName() {
        switch (charset_) {
            case Charset::latin1: return pick({"\xE9", "\xC4\xD6"});
            // The euro sign and curly quotes of nonAscii() are missing because a name cannot hold
            // them.
            case Charset::windows1252: return pick({"\xE9", "\x8A"});  // \x8A: S with caron
            case Charset::ebcdic: return "e";
            default: return pick({"\xC3\xA9", "\xE5\x9B\xBE", "n\xC3\xA9\xE5\x9B\xBE"});
        }
    }

    std::string number() {
        // One in ten is a value that is hard to read as a number: text, nothing, white space, or a
        // size past what a double holds.
        if (c_.chance(10)) return pick({"nan", "1e400", " 7 ", "-0", ".5", "abc", "", "&#50;"});
        // The cast comes before the subtraction, as an unsigned 0 - 20 would wrap round. A draw of
        // 17 gives -3, or "-3.5" with the ending below.
        std::string out = std::to_string(static_cast<int>(c_.below(41)) - 20);
        return out + (c_.chance(30) ? ".5" : "");
    }
    std::string point() {
        std::string out = number();
        out += ",";
        out += number();
        out += ",";
        return out + number();
    }

    // Chooses by attribute name alone, so type may get a word that suits a different element.
    std::string value(const std::string& name) {
        if (name == "color") return pick({"#ff0000", "0x00ff00", "12", "red"});
        if (name == "linetype") return pick({"Dashed", "Long_Dash_Dot", "nope"});
        if (name == "type") return pick({"World", "Screen", "Viewport", "ZAxis", "x"});
        if (name == "filled" || name == "isClosed") return pick({"true", "false"});
        if (name == "id" || name == "cursor") {
            if (c_.chance(20)) return nonAscii();
            if (c_.chance(10)) return entity();
            return pick({"a", "", "w&amp;x", "t&#9;n", "&lt;&gt;", "sp  ace", "[^]!|"});
        }
        if (name == "lineweight" || name == "radius" || name == "angle") return number();
        // Everything else, such as start, center, normal, offset and extents, is a point.
        return point();
    }

    // The names also steer value(), so a new attribute here that is not a point needs a case
    // there. image is left out, since imageAttributes() writes its own.
    static std::vector<std::string> attributesOf(const std::string& element) {
        if (element == "drawable") return {"cursor"};
        if (element == "graphics") return {"id", "color", "linetype", "lineweight", "filled"};
        if (element == "line") return {"start", "end"};
        if (element == "circle") return {"center", "radius", "normal"};
        if (element == "polyline") return {"isClosed"};
        if (element == "positionTransform") return {"type", "offset"};
        if (element == "scaleTransform") return {"type", "extents"};
        if (element == "rotateTransform") return {"type", "angle"};
        return {};
    }

    void attribute(std::string& out, const std::string& name, const std::string& value) {
        // Usually cut to one character. At least one always remains, which XML needs between
        // attributes.
        out += space(false).substr(0, c_.chance(90) ? 1 : std::string::npos);
        out += name + "=";
        out += quoted(value);
    }

    void attributes(std::string& out, const std::string& element) {
        for (const std::string& name : attributesOf(element))
            if (c_.chance(75)) attribute(out, name, value(name));
        // These extras apply to any element but image. Declaring the prefix and using it are
        // separate draws, so either can occur without the other.
        if (c_.chance(3)) attribute(out, longName(), "long");
        if (c_.chance(4)) attribute(out, "xmlns:a", "urn:a");
        if (c_.chance(4)) attribute(out, "a:id", "prefixed");  // its prefix declared or not
        if (c_.chance(3)) attribute(out, nonAsciiName(), "name");
        // Naming an attribute twice in one tag is a well-formedness error, even with equal values.
        if (flaw(3)) out += " id='1' id='2'";
    }

    // Mostly ready (every attribute readable, sized as its PNG), for the
    // text's forms are what tells the ways apart.
    void imageAttributes(std::string& out, unsigned picture) {
        static const char* const kSizes[][2] = {{"1", "1"}, {"2", "3"}, {"5", "1"}};
        static const char* const kNames[] = {"position", "uDir", "vDir", "srcWidth", "srcHeight"};
        for (int i = 0; i < 5; ++i) {
            // Each attribute is missing in about one image of twenty.
            if (!c_.chance(95)) continue;
            std::string v;
            // Entries 3 and 4 are width and height, columns 0 and 1 of kSizes. One time in five a
            // number from 0 to 6 is used instead, which may still happen to be right.
            if (i >= 3) v = c_.chance(80) ? kSizes[picture][i - 3] : std::to_string(c_.below(7));
            else v = c_.chance(85) ? pick({"0,0,0", "1,0,0", "0,1,0"}) : point();
            attribute(out, kNames[i], v);
        }
    }

    // A CDATA section holding content, written in one of the ways that
    // split, end or nest it.
    std::string cdata(const std::string& content) {
        // Case 0 drops the content, so the element may end up without its data; the others keep
        // it, some with extra characters around it.
        switch (c_.below(8)) {
            case 0: return "<![CDATA[]]>";
            case 1: return "<![CDATA[]]><![CDATA[" + content + "]]>";
            case 2: {
                // Split by a character reference and an entity reference.
                const std::size_t half = content.size() / 2;
                // The parser sees three or four runs of text where the content was one: a section,
                // a line feed or space, perhaps an entity, and another section.
                std::string out = "<![CDATA[" + content.substr(0, half) + "]]>&#";
                out += c_.chance(50) ? "10;" : "32;";
                out += c_.chance(50) ? entity() : "";
                return out + "<![CDATA[" + content.substr(half) + "]]>";
            }
            // The end mark cannot stand inside a section, so its two brackets close the first one
            // and its last character opens the second.
            case 3: return "<![CDATA[" + content + "]]]]><![CDATA[>]]>";  // "]]>" in two sections
            case 4: return "<![CDATA[" + content + "]]]>";                // ends in "]"
            case 5: return "<![CDATA[]]" + content + "]]>";               // "]]" not ending it
            case 6:
                // With no end mark the section swallows the rest of the document.
                if (flaw(50)) return "<![CDATA[" + content;  // unterminated
                return "<![CDATA[" + content + "]]>";
            default: return "<![CDATA[" + content + "]]>";
        }
    }

    std::string imageText(unsigned picture) {
        const std::string& data = png(picture);
        // Cases 6 to 8 give the data plain, as one run of text.
        switch (c_.below(9)) {
            case 0: return "";
            case 1: return "<![CDATA[]]>";
            case 2: return space(false);
            case 3: return cdata(data);
            case 4: {
                // Interleaved with a comment, a processing instruction and a character reference.
                const std::size_t third = data.size() / 3;
                std::string out = data.substr(0, third);
                out += comment();
                out += data.substr(third, third);
                out += processingInstruction();
                // The character at 2 * third is written as a reference to its own code, 'A' as
                // number 65 for example, and the rest resumes one further on. No character of the
                // data is lost.
                return out + "&#" + std::to_string(static_cast<int>(data[2 * third])) + ";" +
                       data.substr(2 * third + 1);
            }
            // The text declared for the entity img is eleven characters long and fills exactly the
            // gap left here; any other entity spoils the start of the data.
            case 5: return entity() + data.substr(11);
            default: return data;
        }
    }

    void text(std::string& out) {
        switch (c_.below(10)) {
            case 0: out += point(); break;
            case 1: out += cdata(point()); break;
            // Reads as 1,2,3 once the character reference is resolved, yet reaches the parser in
            // pieces.
            case 2: out += "1,&#50;,3"; break;
            case 3:
                out += comment();
                out += point();
                out += processingInstruction();
                break;
            case 4: out += space(false); break;
            case 5: out += entity(); break;
            case 6: out += nonAscii(); break;
            default: out += number(); break;
        }
    }

    // An unlisted name has no children, so long, non-ASCII and leaf names end the recursion in
    // element().
    static std::vector<std::string> allowedUnder(const std::string& name) {
        if (name == "drawable") return {"graphics"};
        // image is listed three times to be picked three times in eleven. When the input bytes
        // have run out below() gives index 0, which is line here, an element without children.
        if (name == "graphics")
            return {"line", "polyline", "circle", "image", "image", "image", "transform", "positionTransform",
                    "scaleTransform", "rotateTransform", "graphics"};
        if (name == "transform") return {"matrix", "graphics"};
        if (name == "matrix") return {"origin", "xAxis", "yAxis", "zAxis"};
        if (name == "polyline") return {"vertices"};
        if (name == "vertices") return {"vertex"};
        if (name == "positionTransform" || name == "scaleTransform" || name == "rotateTransform")
            return {"graphics"};
        return {};
    }

    static bool holdsText(const std::string& name) {
        return name == "image" || name == "vertex" || name == "origin" || name == "xAxis" || name == "yAxis" ||
               name == "zAxis";
    }

    void element(std::string& out, const std::string& name, int depth) {
        // The prefix is declared on the same tag, so the name stays well-formed and its local part
        // is unchanged.
        const bool prefixed = c_.chance(3);
        const std::string tag = prefixed ? "p:" + name : name;
        out += "<" + tag;
        if (prefixed) out += " xmlns:p='urn:p'";
        // Drawn for every element, used for image alone: it ties the size attributes to the PNG
        // data in the text.
        const unsigned picture = c_.below(3);
        if (name == "image") imageAttributes(out, picture);
        else attributes(out, name);
        const std::vector<std::string> allowed = allowedUnder(name);
        // 0 to 3 children near the root, 0 or 1 from depth 3 on, none past depth 6.
        unsigned children = depth > 6 || allowed.empty() ? 0 : c_.below(depth < 3 ? 4 : 2);
        // These two get one child more even past depth 6, so nested graphics go on until another
        // child is picked. Their lists in allowedUnder() must not be empty, or the index below
        // would be out of range.
        if (name == "drawable" || name == "graphics") children += 1;
        // An element meant to hold text always gets a separate end tag, even if its text turns out
        // empty.
        if (children == 0 && !holdsText(name) && c_.chance(50)) {
            out += space(true).substr(0, 1) + "/>";
            return;
        }
        out += ">";
        if (holdsText(name)) {
            // With two rounds an image can hold its data twice over.
            for (unsigned n = c_.chance(90) ? 1 + c_.below(2) : 0; n > 0; --n) {
                if (name == "image") out += imageText(picture);
                else text(out);
            }
        }
        for (unsigned i = 0; i < children; ++i) {
            // Goes between children of any parent, so text also turns up where no handler has a
            // use for it.
            if (c_.chance(30)) text(out);
            if (c_.chance(10)) out += c_.chance(50) ? comment() : processingInstruction();
            std::string child = allowed[c_.below(static_cast<unsigned>(allowed.size()))];
            // An unknown name gets no children and none of the usual attributes, though text may
            // still follow inside it.
            if (c_.chance(4)) child = c_.chance(50) ? longName() : nonAsciiName();
            element(out, child, depth + 1);
        }
        if (c_.chance(30)) text(out);
        // XML allows white space after the name in an end tag; up to three characters of it are
        // kept. tag includes the prefix, so both ends match.
        out += "</" + tag + space(true).substr(0, 3) + ">";
    }

    void afterRoot(std::string& out) {
        for (unsigned n = c_.below(3); n > 0; --n) {
            switch (c_.below(3)) {
                case 0: out += comment(); break;
                case 1: out += processingInstruction(); break;
                default: out += space(false); break;
            }
        }
        // Only comments, processing instructions and white space may follow the root, so each of
        // these is an error after a document that was complete.
        if (flaw(30))
            out += pick({"text after the root", "<![CDATA[after]]>",
                         "<drawable cursor='second root'><graphics><line start='0,0,0' end='1,0,0'/></graphics>"
                         "</drawable>"});
    }

    void damage(std::string& out) {
        if (out.empty()) return;
        // at is always a valid index, as erase() needs; the empty text was turned away above.
        const unsigned at = c_.below(static_cast<unsigned>(out.size() < 65536 ? out.size() : 65536));
        switch (c_.below(4)) {
            case 0: out.resize(at); break;
            // Takes the first character of the pick. It goes in before the conversion, so in
            // EBCDIC or UTF-16 a less-than sign still arrives as markup.
            case 1: out.insert(at, 1, pick({"<", "&", "\x01", "\xFF", ">", "]"})[0]); break;
            case 2: out.erase(at, 1); break;
            // Everything up to the next end of a section, or to the end of the text, turns into
            // character data.
            default: out.insert(at, "<![CDATA["); break;
        }
    }

    // A reference, so the draws advance the caller's Choices, and a second document made from it
    // differs from the first.
    Choices& c_;
    Charset charset_ = Charset::utf8;
    bool declared_ = false;
    bool bom_ = false;
    bool flawed_ = false;
    std::string encodingName_;
    std::string codePage_;
    std::vector<std::string> entities_;  // declared in the internal subset
};

}  // namespace

std::string ebcdic(const std::string& ascii, const std::string& codePage) {
    std::string out;
    for (const char c : ascii) out += static_cast<char>(ebcdicByte(c, codePage));
    return out;
}

// A fresh Generator each time keeps entities declared in one document out of the next.
std::string generatedDocument(Choices& choices) { return Generator(choices).document(); }

std::string generatedShowcase() {
    const std::string image = png(2);  // 5 by 1 pixels
    // The halves go into two CDATA sections of one image, with a line feed reference and a comment
    // between them; joined, they are the whole data again.
    const std::string half = image.substr(0, image.size() / 2), rest = image.substr(image.size() / 2);
    // The vertices try the awkward sections: the first reads 1,2,3 followed by a section's end
    // mark, the second and third come from entities, the fourth is a bracket and then 7,8,9, and
    // the fifth begins with two brackets. Neither graphics names a color, while the subset
    // declares a default for it. The accented element and the one with 300 letters are unknown
    // names, the first with a line inside.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"   ?>\n"
           "<!-- before the root --><?pi before?>\n"
           "<!DOCTYPE drawable [\n"
           "  <!ENTITY pt \"1,2,3\">\n"
           "  <!ENTITY cd \"<![CDATA[4,5,6]]>\">\n"
           "  <!ATTLIST graphics color CDATA \"#00FF00\">\n"
           "  <!-- in the subset --><?pi in the subset?>\n"
           "]>\n"
           "<drawable cursor=\"[^]!| &#233;\xC3\xA9\">\n"
           "  <graphics id=\"\xE5\x9B\xBE\" lineweight=\"30\">\n"
           "    <!-- inside --><?pi inside?>\n"
           "    <image position=\"0,0,0\" uDir=\"1,0,0\" vDir=\"0,1,0\" srcWidth=\"5\" srcHeight=\"1\"><![CDATA[]]>"
           "</image>\n"
           "    <image position=\"1,0,0\" uDir=\"1,0,0\" vDir=\"0,1,0\" srcWidth=\"5\" srcHeight=\"1\"><![CDATA[" +
           half + "]]>&#10;<!-- c --><![CDATA[" + rest +
           "]]></image>\n"
           "    <image position=\"2,0,0\" uDir=\"1,0,0\" vDir=\"0,1,0\" srcWidth=\"5\" srcHeight=\"1\">   </image>\n"
           "    <polyline><vertices>\n"
           "      <vertex><![CDATA[1,2,3]]]]><![CDATA[>]]></vertex>\n"
           "      <vertex>&pt;</vertex><vertex>&cd;</vertex>\n"
           "      <vertex><![CDATA[]]]>7,8,9</vertex><vertex><![CDATA[]]1,1,1]]></vertex>\n"
           "    </vertices></polyline>\n"
           "    <\xC3\xA9l\xC3\xA9ment a='1'><line start='0,0,0' end='9,9,9'/></\xC3\xA9l\xC3\xA9ment>\n"
           "    <" + std::string(300, 'n') + "/>\n"
           "    <graphics xmlns:a=\"urn:a\" a:id=\"prefixed\"><line start=\"0,0,0\" end=\"1,0,0\"/></graphics>\n"
           "    <circle center=\"0,0,0\" radius=\"2\"/>   \n"
           "  </graphics>\n"
           "</drawable>\n"
           "<!-- after the root --><?pi after?>\n";
}

}  // namespace zotest
