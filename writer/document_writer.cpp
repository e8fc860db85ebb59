// The document writer: a tree of elements, each value checked and turned
// into text when it is given, written out whole at the end. Its calls are
// the plain ones of writer/ZoDrawDocumentCalls.h: a refusal travels inside
// as a Refusal and leaves as a code and a filled ZoDrawWriteFailure.
#include "writer/ZoDrawDocumentCalls.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "encoding/base64.h"
#include "image/image_decoder.h"
#include "image/png_header.h"
#include "platform/limits.h"
#include "vocabulary/ZoDrawVocabulary.h"

namespace {

namespace words = ZoDrawVocabulary;

// The refusal of a value or a structure, with its message composed when it
// is raised (while a value given as an argument is still at hand).
struct Refusal {
    Refusal(const char* element, const char* attribute, std::string_view value, const std::string& reason,
            bool valueIsArgument = false);

    const char* element;
    const char* attribute;
    std::string value;
    bool valueIsArgument;
    std::string message;
};

// The parser ends a drawing at an element nested deeper than
// kMaxElementDepth, and at an attribute value of more than kMaxTextBytes,
// and at a start tag of about as many; a text value ("id", "cursor") stays
// well below both once escaped. A drawable holds at most kMaxDocumentBytes
// (platform/limits.h).
constexpr std::size_t kMaxTextValueBytes = kMaxTextBytes - 1000000;
// In a text longer than its lookup limit, libxml2 2.9 stops ("Huge input
// lookup") when one construct runs from before the last 500 bytes into the
// last 250: a long start tag there, and the elements after it are not drawn.
// A tail of empty comments after the root keeps every element out of that
// stretch, and lets the parser catch up at each comment, so that it reads
// the text to its end.
constexpr std::uint64_t kParserLookupLimit = kMaxTextBytes;  // libxml2's XML_MAX_LOOKUP_LIMIT, the same number
constexpr char kTailComment[] = "<!---->\n";
constexpr std::size_t kTailComments = 128;

// ---------------------------------------------------------------------------
// Values as text.

template <class Integer>
std::string integerText(Integer value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string numberText(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// A number as the reader takes it back: the shortest text that reads as the
// same double, in the "C" form whatever the locale. NaN and infinities are
// refused: the reader would take them as numbers the drawing cannot use.
std::string checkedNumber(const char* element, const char* attribute, double value) {
    std::string text = numberText(value);
    if (!std::isfinite(value)) throw Refusal(element, attribute, text, "is not a finite number");
    return text;
}

std::string checkedPoint(const char* element, const char* attribute, double x, double y, double z) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        throw Refusal(element, attribute, numberText(x) + "," + numberText(y) + "," + numberText(z),
                               "holds a number that is not finite");
    return numberText(x) + "," + numberText(y) + "," + numberText(z);
}
std::string checkedPoint(const char* element, const char* attribute, const ZoGePoint3d& p) {
    return checkedPoint(element, attribute, p.x, p.y, p.z);
}
std::string checkedPoint(const char* element, const char* attribute, const ZoGeVector3d& v) {
    return checkedPoint(element, attribute, v.x, v.y, v.z);
}

std::string byteText(unsigned char byte) {
    static const char kHex[] = "0123456789ABCDEF";
    return std::string("0x") + kHex[byte >> 4] + kHex[byte & 15];
}

// The length of the UTF-8 character that starts at text[i], or 0 when none
// does there (a stray continuation byte, an overlong form, a surrogate, a
// code point beyond U+10FFFF, a cut-off sequence). codePoint receives it.
std::size_t utf8Character(const unsigned char* text, std::size_t size, std::size_t i, std::uint32_t& codePoint) {
    const unsigned char lead = text[i];
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
        if (lead == 0xE0) low = 0xA0;   // overlong below
        if (lead == 0xED) high = 0x9F;  // surrogates above
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
        if (lead == 0xF0) low = 0x90;   // overlong below
        if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF above
    } else {
        return 0;
    }
    if (size - i < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char c = text[i + k];
        if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return 0;
        codePoint = (codePoint << 6) | (c & 0x3Fu);
    }
    return length;
}

// A text kept verbatim ("id", "cursor") as an attribute value in double
// quotes. The parser turns white space written as such into spaces, so tab,
// line feed and carriage return go as character references; "&", "<", ">"
// and the quotes as the predefined entities. The drawing then gets the
// ampersand back as "&#38;" and turns exactly that into "&", so every valid
// text comes back byte for byte. What XML 1.0 cannot carry is refused: the
// parser would stop there, and nothing of the document would be drawn.
std::string checkedText(const char* element, const char* attribute, const char* text, std::size_t size) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const std::string_view value(text, size);
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < size;) {
        const unsigned char c = bytes[i];
        if (c < 0x80) {
            switch (c) {
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '"': out += "&quot;"; break;
                case '\'': out += "&apos;"; break;
                case '\t': out += "&#9;"; break;
                case '\n': out += "&#10;"; break;
                case '\r': out += "&#13;"; break;
                default:
                    if (c < 0x20)
                        throw Refusal(element, attribute, value,
                                               "holds the control byte " + byteText(c) + " at byte " + integerText(i) +
                                                   ", which XML 1.0 cannot carry",
                                               true);
                    out.push_back(static_cast<char>(c));
            }
            ++i;
            continue;
        }
        std::uint32_t codePoint = 0;
        const std::size_t length = utf8Character(bytes, size, i, codePoint);
        if (length == 0)
            throw Refusal(element, attribute, value,
                                   "is not UTF-8: byte " + integerText(i) + " (" + byteText(c) +
                                       ") begins no valid character",
                                   true);
        if (codePoint == 0xFFFE || codePoint == 0xFFFF)
            throw Refusal(element, attribute, value,
                                   "holds U+" + std::string(codePoint == 0xFFFE ? "FFFE" : "FFFF") + " at byte " +
                                       integerText(i) + ", which XML 1.0 cannot carry",
                                   true);
        out.append(text + i, length);
        i += length;
    }
    if (out.size() > kMaxTextValueBytes)
        throw Refusal(element, attribute, value,
                               "is " + integerText(out.size()) + " bytes long as written, more than the " +
                                   integerText(kMaxTextValueBytes) + " a value may have",
                               true);
    return out;
}

std::string colorText(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "#";
    for (const std::uint8_t channel : {red, green, blue}) {
        out.push_back(kHex[channel >> 4]);
        out.push_back(kHex[channel & 15]);
    }
    return out;
}

// The keyword of a code, or a refusal for a code outside the table (an enum
// value made with a cast).
template <std::size_t Size>
const char* checkedKeyword(const char* element, const char* attribute, std::int32_t code,
                           const words::Keyword (&table)[Size]) {
    for (const words::Keyword& keyword : table)
        if (keyword.code == code) return keyword.name;
    throw Refusal(element, attribute, integerText(code), "is not one of the enum's values");
}

std::string attributeText(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + value + "\"";
}

std::string indentation(int level) { return std::string(2 * static_cast<std::size_t>(level - 1), ' '); }

void checkNesting(const char* element, int deepestLevel) {
    if (deepestLevel > kMaxElementDepth)
        throw Refusal(element, "", integerText(deepestLevel) + " levels",
                      "would nest deeper than the " + integerText(kMaxElementDepth) + " levels a drawing reads");
}

// Where the text goes: counted first (for the length limits), then copied.
class Output {
public:
    explicit Output(char* buffer) : buffer_(buffer) {}
    void put(const std::string& text) { put(text.data(), text.size()); }
    void put(const char* text, std::size_t size) {
        if (buffer_ != nullptr) std::memcpy(buffer_ + length_, text, size);
        length_ += size;
    }
    std::uint64_t length() const { return length_; }

private:
    char* buffer_;
    std::uint64_t length_ = 0;
};

// ---------------------------------------------------------------------------
// The refusal.

// Values in messages: at most this many bytes, unprintable ones as \xHH.
constexpr std::size_t kMessageValueBytes = 60;

std::string shownValue(std::string_view value) {
    std::string out = "\"";
    const std::size_t shown = value.size() < kMessageValueBytes ? value.size() : kMessageValueBytes;
    for (std::size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c < 0x20 || c >= 0x7F) {
            out += "\\x" + byteText(c).substr(2);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    out += "\"";
    if (shown < value.size()) out += " (" + integerText(value.size()) + " bytes, shortened)";
    return out;
}

Refusal::Refusal(const char* element, const char* attribute, std::string_view value, const std::string& reason,
                 bool valueIsArgument)
    : element(element), attribute(attribute), valueIsArgument(valueIsArgument) {
    std::string where = std::string("element '") + element + "'";
    if (*attribute != '\0') where += std::string(", attribute '") + attribute + "'";
    message = "ZoDrawDocument: " + where + ": " + shownValue(value) + " " + reason;
    // A value given as an argument stays with the caller, who has it.
    if (!valueIsArgument) this->value.assign(value.data(), value.size());
}

// Copies text into a fixed buffer of Size bytes, shortened to fit, with its
// terminating zero; returns the bytes copied.
template <std::size_t Size>
std::size_t copyText(char (&buffer)[Size], const std::string& text) {
    const std::size_t length = text.size() < Size ? text.size() : Size - 1;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return length;
}

// Runs one call's body: what it throws leaves as a code, a refusal in
// failure too, so that no exception reaches the caller.
template <class Body>
std::int32_t guarded(ZoDrawWriteFailure* failure, Body&& body) {
    try {
        body();
        return kZoDrawWriteOk;
    } catch (const Refusal& refusal) {
        if (failure != nullptr) {
            copyText(failure->element, refusal.element);
            copyText(failure->attribute, refusal.attribute);
            failure->valueIsArgument = refusal.valueIsArgument ? 1 : 0;
            failure->valueLength = static_cast<std::uint32_t>(copyText(failure->value, refusal.value));
            copyText(failure->message, refusal.message);
        }
        return kZoDrawWriteRefused;
    } catch (...) {
        // std::bad_alloc, or a length no string can have: memory, either way.
        return kZoDrawWriteNoMemory;
    }
}

// ---------------------------------------------------------------------------
// The tree.

class Node {
public:
    virtual ~Node() = default;
    virtual void write(Output& out) const = 0;
};

// An element complete when it is made (line, polyline, circle, image): its
// text, written at once.
class Leaf final : public Node {
public:
    explicit Leaf(std::string text) : text_(std::move(text)) {}
    void write(Output& out) const override { out.put(text_); }

private:
    std::string text_;
};

using Children = std::vector<std::unique_ptr<Node>>;

void writeChildren(const Children& children, Output& out) {
    for (const auto& child : children) child->write(out);
}

// A "graphics" element; level is its nesting level.
class GraphicsNode final : public Node {
public:
    explicit GraphicsNode(int level) : level_(level) {}

    void write(Output& out) const override {
        const std::string indent = indentation(level_);
        std::string start = indent + "<graphics";
        for (const char* name : {"id", "color", "linetype", "lineweight", "filled"}) {
            const auto found = attributes_.find(name);
            if (found != attributes_.end()) start += attributeText(name, found->second);
        }
        if (children_.empty()) {
            out.put(start + "/>\n");
            return;
        }
        out.put(start + ">\n");
        writeChildren(children_, out);
        out.put(indent + "</graphics>\n");
    }

    void set(const char* name, std::string value) { attributes_.set(name, std::move(value)); }
    int level() const { return level_; }
    template <class Child>
    Child& add(std::unique_ptr<Child> child) {
        Child& added = *child;
        children_.push_back(std::move(child));
        return added;
    }
    // A child element complete in itself, one level down.
    void addLeaf(const std::string& text) { add(std::make_unique<Leaf>(indentation(level_ + 1) + text)); }

private:
    // The five attributes by name, each set at most once.
    class Attributes {
    public:
        using Entry = std::pair<const char*, std::string>;
        std::vector<Entry>::const_iterator find(const char* name) const {
            for (auto it = entries_.begin(); it != entries_.end(); ++it)
                if (std::strcmp(it->first, name) == 0) return it;
            return entries_.end();
        }
        std::vector<Entry>::const_iterator end() const { return entries_.end(); }
        void set(const char* name, std::string value) {
            for (Entry& entry : entries_)
                if (std::strcmp(entry.first, name) == 0) {
                    entry.second = std::move(value);
                    return;
                }
            entries_.emplace_back(name, std::move(value));
        }

    private:
        std::vector<Entry> entries_;
    };

    int level_;
    Attributes attributes_;
    Children children_;
};

// A transform element: the start tag, what comes before the graphics (a
// matrix), and the graphics.
class TransformNode final : public Node {
public:
    TransformNode(int level, const char* name, std::string attributes, std::string head)
        : level_(level), name_(name), attributes_(std::move(attributes)), head_(std::move(head)) {}

    void write(Output& out) const override {
        const std::string indent = indentation(level_);
        if (head_.empty() && graphics_.empty()) {
            out.put(indent + "<" + name_ + attributes_ + "/>\n");
            return;
        }
        out.put(indent + "<" + name_ + attributes_ + ">\n");
        out.put(head_);
        writeChildren(graphics_, out);
        out.put(indent + "</" + name_ + ">\n");
    }

    GraphicsNode& addGraphics() {
        checkNesting("graphics", level_ + 1);
        auto child = std::make_unique<GraphicsNode>(level_ + 1);
        GraphicsNode& graphics = *child;
        graphics_.push_back(std::move(child));
        return graphics;
    }

private:
    int level_;
    const char* name_;
    std::string attributes_;
    std::string head_;
    Children graphics_;
};

// The "drawable" root with its cursor and graphics.
class Root {
public:
    bool hasCursor = false;
    std::string cursor;
    Children graphics;

    void write(Output& out) const {
        out.put(hasCursor ? "<drawable" + attributeText("cursor", cursor) : std::string("<drawable"));
        if (graphics.empty()) {
            out.put("/>\n");
            return;
        }
        out.put(">\n");
        writeChildren(graphics, out);
        out.put("</drawable>\n");
    }
};

// The handles the calls take are the nodes themselves.
Root& rootOf(ZoDrawDocumentTree* document) { return *reinterpret_cast<Root*>(document); }
const Root& rootOf(const ZoDrawDocumentTree* document) { return *reinterpret_cast<const Root*>(document); }
GraphicsNode& nodeOf(ZoDrawGraphicsElement* graphics) { return *reinterpret_cast<GraphicsNode*>(graphics); }
TransformNode& nodeOf(ZoDrawTransformElement* transform) { return *reinterpret_cast<TransformNode*>(transform); }
ZoDrawGraphicsElement* handleOf(GraphicsNode& graphics) { return reinterpret_cast<ZoDrawGraphicsElement*>(&graphics); }
ZoDrawTransformElement* handleOf(TransformNode& transform) {
    return reinterpret_cast<ZoDrawTransformElement*>(&transform);
}

// ---------------------------------------------------------------------------
// Geometry and images.

// A polyline element of one figure: polyline, vertices and vertex levels.
std::string polylineText(const char* element, const ZoGePoint3d* points, std::size_t count, bool closed,
                         int level) {
    std::string vertices;
    const std::string vertexIndent = indentation(level + 2);
    for (std::size_t i = 0; i < count; ++i)
        vertices += vertexIndent + "<vertex>" + checkedPoint(element, "", points[i]) + "</vertex>\n";
    const std::string indent = indentation(level);
    return std::string("<polyline") + (closed ? " isClosed=\"true\"" : "") + ">\n" + indentation(level + 1) +
           "<vertices>\n" + vertices + indentation(level + 1) + "</vertices>\n" + indent + "</polyline>\n";
}

std::string sideReason() { return "is not a side of 1 to " + integerText(kMaxImageSide) + " pixels"; }

// Why a PNG file that does not draw whole is refused, or the empty text.
std::string damageReason(const ImageDrawingReport& report) {
    const std::uint64_t pixels = std::uint64_t(report.size.width) * report.size.height;
    const std::string drawn =
        report.interlaced ? integerText(report.pixelsFromData) + " of " + integerText(pixels) +
                                " pixels of the interlaced image"
                          : integerText(report.size.width == 0 ? 0 : report.pixelsFromData / report.size.width) +
                                " of " + integerText(report.size.height) + " rows";
    // Damage found after the last pixel still draws them all.
    const std::string painted = report.pixelsFromData == pixels
                                    ? ": a drawing would still paint it whole"
                                    : ": a drawing would paint " + drawn + " from it and the rest opaque black";
    switch (report.drawing) {
        case ImageDrawing::Whole: return "";
        case ImageDrawing::FewerRows:
            return "is a PNG file whose image data ends after " + drawn +
                   ": a drawing would paint the rest opaque black";
        case ImageDrawing::InvalidData: return "is a PNG file whose image data is not valid compressed data" + painted;
        case ImageDrawing::WrongCheck:
            return "is a PNG file whose image data has a wrong check value (Adler-32)" + painted;
        case ImageDrawing::NotPng:
        case ImageDrawing::SizeMismatch:
        case ImageDrawing::TooLarge:
        case ImageDrawing::Broken: break;
    }
    return "is a PNG file the library does not decode whole (cut off or damaged)" + painted;
}

std::string imageText(int level, const unsigned char* png, std::size_t size, const ZoDrawImagePlacement& placement) {
    std::uint32_t width = 0, height = 0;
    if (png == nullptr || !readPngHeader(png, size, width, height))
        throw Refusal("image", "", integerText(size) + " bytes", "is not a PNG file");
    if (width == 0 || width > kMaxImageSide) throw Refusal("image", "srcWidth", integerText(width), sideReason());
    if (height == 0 || height > kMaxImageSide) throw Refusal("image", "srcHeight", integerText(height), sideReason());
    if (std::uint64_t(width) * height >= kMaxImagePixels)
        throw Refusal("image", "", integerText(width) + " x " + integerText(height),
                      "is too many pixels: an image has fewer than " + integerText(kMaxImagePixels));
    const std::string attributes =
        attributeText("position", checkedPoint("image", "position", placement.position)) +
        attributeText("srcWidth", integerText(width)) + attributeText("srcHeight", integerText(height)) +
        attributeText("uDir", checkedPoint("image", "uDir", placement.uDir)) +
        attributeText("vDir", checkedPoint("image", "vDir", placement.vDir)) +
        attributeText("xOffset", checkedNumber("image", "xOffset", placement.xOffset)) +
        attributeText("yOffset", checkedNumber("image", "yOffset", placement.yOffset));

    // The drawing decodes the file with the library's decoder: a file that it
    // does not decode whole would draw in part, or not at all.
    const ImageDrawingReport report = examineImageDrawing(png, size, static_cast<std::int32_t>(width),
                                                          static_cast<std::int32_t>(height));
    if (report.drawing != ImageDrawing::Whole)
        throw Refusal("image", "", integerText(size) + " bytes", damageReason(report));

    const std::uint64_t encoded = encodedLength(size);
    std::string text = "<image" + attributes + ">\n";
    const std::size_t dataStart = text.size();
    text.resize(dataStart + static_cast<std::size_t>(encoded));
    Base64EncodeState state;
    std::size_t written = encodeBlock(png, size, &text[dataStart], state);
    written += encodeEnd(&text[dataStart + written], state);
    text.resize(dataStart + written);
    return text + indentation(level + 1) + "</image>\n";
}

TransformNode& addTransform(GraphicsNode& parent, const char* name, std::string attributes, std::string head) {
    return parent.add(
        std::make_unique<TransformNode>(parent.level() + 1, name, std::move(attributes), std::move(head)));
}

// ---------------------------------------------------------------------------
// The document's text.

char* newText(const Root& root, std::uint64_t& length) {
    Output counter(nullptr);
    root.write(counter);
    const std::uint64_t body = counter.length();
    const std::size_t commentLength = sizeof kTailComment - 1;
    const std::size_t tail = body > kParserLookupLimit ? kTailComments * commentLength : 0;
    if (body + tail > kMaxDocumentBytes)
        throw Refusal("drawable", "", integerText(body + tail) + " bytes",
                      "is longer than the " + integerText(kMaxDocumentBytes) + " bytes a drawable holds");
    // For ZoFreeBuffer, which releases the encoding functions' buffers.
    std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(body + tail) + 1]);
    Output out(buffer.get());
    root.write(out);  // allocates on its way, and may run out of memory
    for (std::size_t at = 0; at < tail; at += commentLength)
        std::memcpy(buffer.get() + body + at, kTailComment, commentLength);
    buffer[body + tail] = '\0';
    length = body + tail;
    return buffer.release();
}

}  // namespace

// ---------------------------------------------------------------------------
// The calls.

ZoDrawDocumentTree* ZoDrawDocumentCreate() {
    return reinterpret_cast<ZoDrawDocumentTree*>(new (std::nothrow) Root);
}

void ZoDrawDocumentDestroy(ZoDrawDocumentTree* document) { delete &rootOf(document); }

std::int32_t ZoDrawDocumentSetCursor(ZoDrawDocumentTree* document, const char* text, std::size_t length,
                                     ZoDrawWriteFailure* failure) {
    return guarded(failure, [&] {
        Root& root = rootOf(document);
        root.cursor = checkedText("drawable", "cursor", text, length);
        root.hasCursor = true;
    });
}

std::int32_t ZoDrawDocumentAddGraphics(ZoDrawDocumentTree* document, ZoDrawGraphicsElement** added,
                                       ZoDrawWriteFailure* failure) {
    return guarded(failure, [&] {
        Root& root = rootOf(document);
        auto child = std::make_unique<GraphicsNode>(2);
        GraphicsNode& graphics = *child;
        root.graphics.push_back(std::move(child));
        *added = handleOf(graphics);
    });
}

std::int32_t ZoDrawDocumentWriteText(const ZoDrawDocumentTree* document, char** text, std::uint64_t* length,
                                     ZoDrawWriteFailure* failure) {
    return guarded(failure, [&] { *text = newText(rootOf(document), *length); });
}

std::int32_t ZoDrawGraphicsSetId(ZoDrawGraphicsElement* graphics, const char* text, std::size_t length,
                                 ZoDrawWriteFailure* failure) {
    return guarded(failure, [&] { nodeOf(graphics).set("id", checkedText("graphics", "id", text, length)); });
}

std::int32_t ZoDrawGraphicsSetColor(ZoDrawGraphicsElement* graphics, std::uint8_t red, std::uint8_t green,
                                    std::uint8_t blue, ZoDrawWriteFailure* failure) {
    return guarded(failure, [&] { nodeOf(graphics).set("color", colorText(red, green, blue)); });
}

std::int32_t ZoDrawGraphicsSetLineType(ZoDrawGraphicsElement* graphics, std::int32_t type,
                                       ZoDrawWriteFailure* failure) {
    return guarded(failure, [&] {
        nodeOf(graphics).set("linetype", checkedKeyword("graphics", "linetype", type, words::kLineTypes));
    });
}

std::int32_t ZoDrawGraphicsSetLineWeight(ZoDrawGraphicsElement* graphics, std::int32_t weight,
                                         ZoDrawWriteFailure* failure) {
    return guarded(failure, [&] { nodeOf(graphics).set("lineweight", integerText(weight)); });
}

std::int32_t ZoDrawGraphicsSetFilled(ZoDrawGraphicsElement* graphics, std::int32_t filled,
                                     ZoDrawWriteFailure* failure) {
    return guarded(failure, [&] { nodeOf(graphics).set("filled", filled != 0 ? "true" : "false"); });
}

std::int32_t ZoDrawGraphicsAddGraphics(ZoDrawGraphicsElement* graphics, ZoDrawGraphicsElement** added,
                                       ZoDrawWriteFailure* failure) {
    return guarded(failure, [&] {
        GraphicsNode& self = nodeOf(graphics);
        checkNesting("graphics", self.level() + 1);
        *added = handleOf(self.add(std::make_unique<GraphicsNode>(self.level() + 1)));
    });
}

std::int32_t ZoDrawGraphicsAddLine(ZoDrawGraphicsElement* graphics, const ZoGePoint3d* start, const ZoGePoint3d* end,
                                   ZoDrawWriteFailure* failure) {
    return guarded(failure, [&] {
        GraphicsNode& self = nodeOf(graphics);
        checkNesting("line", self.level() + 1);
        self.addLeaf("<line" + attributeText("start", checkedPoint("line", "start", *start)) +
                     attributeText("end", checkedPoint("line", "end", *end)) + "/>\n");
    });
}

std::int32_t ZoDrawGraphicsAddPolyline(ZoDrawGraphicsElement* graphics, const ZoGePoint3d* points,
                                       std::size_t count, std::int32_t closed, ZoDrawWriteFailure* failure) {
    return guarded(failure, [&] {
        GraphicsNode& self = nodeOf(graphics);
        checkNesting("polyline", self.level() + 3);
        // One point draws nothing; fewer than three closed draw nothing, or
        // an open segment.
        if (closed == 0 && count < 2)
            throw Refusal("polyline", "", integerText(count) + " points", "is too few: a polyline needs 2");
        if (closed != 0 && count < 3)
            throw Refusal("polyline", "isClosed", integerText(count) + " points", "is too few: a polygon needs 3");
        self.addLeaf(polylineText("vertex", points, count, closed != 0, self.level() + 1));
    });
}

std::int32_t ZoDrawGraphicsAddCircle(ZoDrawGraphicsElement* graphics, const ZoGePoint3d* center, double radius,
                                     const ZoGeVector3d* normal, ZoDrawWriteFailure* failure) {
    return guarded(failure, [&] {
        GraphicsNode& self = nodeOf(graphics);
        checkNesting("circle", self.level() + 1);
        std::string text = "<circle" + attributeText("center", checkedPoint("circle", "center", *center)) +
                           attributeText("radius", checkedNumber("circle", "radius", radius));
        text += attributeText("normal", checkedPoint("circle", "normal", *normal));
        self.addLeaf(text + "/>\n");
    });
}

std::int32_t ZoDrawGraphicsAddImage(ZoDrawGraphicsElement* graphics, const unsigned char* png, std::size_t size,
                                    const ZoDrawImagePlacement* placement, ZoDrawWriteFailure* failure) {
    return guarded(failure, [&] {
        GraphicsNode& self = nodeOf(graphics);
        checkNesting("image", self.level() + 1);
        self.addLeaf(imageText(self.level(), png, size, *placement));
    });
}

std::int32_t ZoDrawGraphicsAddTransform(ZoDrawGraphicsElement* graphics, const ZoGePoint3d* origin,
                                        const ZoGeVector3d* xAxis, const ZoGeVector3d* yAxis,
                                        const ZoGeVector3d* zAxis, ZoDrawTransformElement** added,
                                        ZoDrawWriteFailure* failure) {
    return guarded(failure, [&] {
        GraphicsNode& self = nodeOf(graphics);
        checkNesting("transform", self.level() + 3);  // transform, matrix, its components
        const int matrixLevel = self.level() + 2;
        const std::string componentIndent = indentation(matrixLevel + 1);
        const auto component = [&](const char* name, const std::string& point) {
            return componentIndent + "<" + name + ">" + point + "</" + name + ">\n";
        };
        std::string head = indentation(matrixLevel) + "<matrix>\n" +
                           component("origin", checkedPoint("origin", "", *origin)) +
                           component("xAxis", checkedPoint("xAxis", "", *xAxis)) +
                           component("yAxis", checkedPoint("yAxis", "", *yAxis)) +
                           component("zAxis", checkedPoint("zAxis", "", *zAxis)) + indentation(matrixLevel) +
                           "</matrix>\n";
        *added = handleOf(addTransform(self, "transform", "", std::move(head)));
    });
}

std::int32_t ZoDrawGraphicsAddPositionTransform(ZoDrawGraphicsElement* graphics, std::int32_t type,
                                                const ZoGePoint3d* offset, ZoDrawTransformElement** added,
                                                ZoDrawWriteFailure* failure) {
    return guarded(failure, [&] {
        GraphicsNode& self = nodeOf(graphics);
        checkNesting("positionTransform", self.level() + 1);
        std::string attributes =
            attributeText("type", checkedKeyword("positionTransform", "type", type, words::kPositionTypes)) +
            attributeText("offset", checkedPoint("positionTransform", "offset", *offset));
        *added = handleOf(addTransform(self, "positionTransform", std::move(attributes), ""));
    });
}

std::int32_t ZoDrawGraphicsAddScaleTransform(ZoDrawGraphicsElement* graphics, std::int32_t type,
                                             const ZoGePoint3d* extents, ZoDrawTransformElement** added,
                                             ZoDrawWriteFailure* failure) {
    return guarded(failure, [&] {
        GraphicsNode& self = nodeOf(graphics);
        checkNesting("scaleTransform", self.level() + 1);
        std::string attributes =
            attributeText("type", checkedKeyword("scaleTransform", "type", type, words::kScaleTypes)) +
            attributeText("extents", checkedPoint("scaleTransform", "extents", *extents));
        *added = handleOf(addTransform(self, "scaleTransform", std::move(attributes), ""));
    });
}

std::int32_t ZoDrawGraphicsAddRotateTransform(ZoDrawGraphicsElement* graphics, std::int32_t type, double angle,
                                              const ZoGeVector3d* zAxis, ZoDrawTransformElement** added,
                                              ZoDrawWriteFailure* failure) {
    return guarded(failure, [&] {
        GraphicsNode& self = nodeOf(graphics);
        checkNesting("rotateTransform", self.level() + 1);
        std::string attributes =
            attributeText("type", checkedKeyword("rotateTransform", "type", type, words::kOrientationTypes)) +
            attributeText("zAxis", checkedPoint("rotateTransform", "zAxis", *zAxis)) +
            attributeText("angle", checkedNumber("rotateTransform", "angle", angle));
        *added = handleOf(addTransform(self, "rotateTransform", std::move(attributes), ""));
    });
}

std::int32_t ZoDrawTransformAddGraphics(ZoDrawTransformElement* transform, ZoDrawGraphicsElement** added,
                                        ZoDrawWriteFailure* failure) {
    return guarded(failure, [&] { *added = handleOf(nodeOf(transform).addGraphics()); });
}
