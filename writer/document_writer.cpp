// The document writer: a tree of elements, each value checked and turned
// into text when it is given, written out whole at the end.
#include "writer/ZoDrawDocument.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "image/image_decoder.h"
#include "platform/limits.h"

namespace {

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
    if (!std::isfinite(value)) throw ZoDrawWriteError(element, attribute, text, "is not a finite number");
    return text;
}

std::string checkedPoint(const char* element, const char* attribute, double x, double y, double z) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        throw ZoDrawWriteError(element, attribute, numberText(x) + "," + numberText(y) + "," + numberText(z),
                               "holds a number that is not finite");
    return numberText(x) + "," + numberText(y) + "," + numberText(z);
}
std::string checkedPoint(const char* element, const char* attribute, const ZoGePoint3d& p) {
    return checkedPoint(element, attribute, p.x, p.y, p.z);
}
std::string checkedPoint(const char* element, const char* attribute, const ZoGeVector3d& v) {
    return checkedPoint(element, attribute, v.x, v.y, v.z);
}

std::string integerText(std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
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
                        throw ZoDrawWriteError(element, attribute, value,
                                               ("holds the control byte " + byteText(c) + " at byte " +
                                                std::to_string(i) + ", which XML 1.0 cannot carry")
                                                   .c_str());
                    out.push_back(static_cast<char>(c));
            }
            ++i;
            continue;
        }
        std::uint32_t codePoint = 0;
        const std::size_t length = utf8Character(bytes, size, i, codePoint);
        if (length == 0)
            throw ZoDrawWriteError(element, attribute, value,
                                   ("is not UTF-8: byte " + std::to_string(i) + " (" + byteText(c) +
                                    ") begins no valid character")
                                       .c_str());
        if (codePoint == 0xFFFE || codePoint == 0xFFFF)
            throw ZoDrawWriteError(element, attribute, value,
                                   ("holds U+" + std::string(codePoint == 0xFFFE ? "FFFE" : "FFFF") + " at byte " +
                                    std::to_string(i) + ", which XML 1.0 cannot carry")
                                       .c_str());
        out.append(text + i, length);
        i += length;
    }
    if (out.size() > kMaxTextValueBytes)
        throw ZoDrawWriteError(element, attribute, value,
                               ("is " + std::to_string(out.size()) + " bytes long as written, more than the " +
                                std::to_string(kMaxTextValueBytes) + " a value may have")
                                   .c_str());
    return out;
}

std::string colorText(ZoDrawColor color) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "#";
    for (const std::uint8_t channel : {color.red, color.green, color.blue}) {
        out.push_back(kHex[channel >> 4]);
        out.push_back(kHex[channel & 15]);
    }
    return out;
}

const char* lineTypeName(ZoDrawLineType type) {
    switch (type) {
        case ZoDrawLineType::Solid: return "LineTypeSolid";
        case ZoDrawLineType::Dashed: return "Dashed";
        case ZoDrawLineType::Dotted: return "Dotted";
        case ZoDrawLineType::DashDot: return "Dash_Dot";
        case ZoDrawLineType::ShortDash: return "Short_Dash";
        case ZoDrawLineType::MediumDash: return "Medium_Dash";
        case ZoDrawLineType::LongDash: return "Long_Dash";
        case ZoDrawLineType::ShortDashX2: return "Short_Dash_X2";
        case ZoDrawLineType::MediumDashX2: return "Medium_Dash_X2";
        case ZoDrawLineType::LongDashX2: return "Long_Dash_X2";
        case ZoDrawLineType::MediumLongDash: return "Medium_Long_Dash";
        case ZoDrawLineType::MediumDashShortDashShortDash: return "Medium_Dash_Short_Dash_Short_Dash";
        case ZoDrawLineType::LongDashShortDash: return "Long_Dash_Short_Dash";
        case ZoDrawLineType::LongDashDotDot: return "Long_Dash_Dot_Dot";
        case ZoDrawLineType::LongDashDot: return "Long_Dash_Dot";
        case ZoDrawLineType::MediumDashDotShortDashDot: return "Medium_Dash_Dot_Short_Dash_Dot";
        case ZoDrawLineType::SparseDot: return "Sparse_Dot";
        case ZoDrawLineType::Solid6PixelsBlank6Pixels: return "Solid_6_Pixels_Blank_6_Pixels";
    }
    return nullptr;
}

const char* positionName(ZoDrawPosition type) {
    switch (type) {
        case ZoDrawPosition::World: return "World";
        case ZoDrawPosition::Viewport: return "Viewport";
        case ZoDrawPosition::Screen: return "Screen";
        case ZoDrawPosition::ScreenLocalOrigin: return "ScreenLocalOrigin";
        case ZoDrawPosition::WorldWithScreenOffset: return "WorldWithScreenOffset";
    }
    return nullptr;
}

const char* scaleName(ZoDrawScale type) {
    switch (type) {
        case ZoDrawScale::World: return "World";
        case ZoDrawScale::Viewport: return "Viewport";
        case ZoDrawScale::Screen: return "Screen";
        case ZoDrawScale::ViewportLocalOrigin: return "ViewportLocalOrigin";
        case ZoDrawScale::ScreenLocalOrigin: return "ScreenLocalOrigin";
    }
    return nullptr;
}

const char* orientationName(ZoDrawOrientation type) {
    switch (type) {
        case ZoDrawOrientation::World: return "World";
        case ZoDrawOrientation::Screen: return "Screen";
        case ZoDrawOrientation::ZAxis: return "ZAxis";
    }
    return nullptr;
}

// The keyword of an enum value, or a refusal for a value outside the enum's
// list (one made with a cast).
template <class Enum>
const char* checkedKeyword(const char* element, const char* attribute, Enum value, const char* (*name)(Enum)) {
    const char* keyword = name(value);
    if (keyword == nullptr)
        throw ZoDrawWriteError(element, attribute, integerText(static_cast<std::int32_t>(value)),
                               "is not one of the enum's values");
    return keyword;
}

std::string attributeText(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + value + "\"";
}

std::string indentation(int level) { return std::string(2 * static_cast<std::size_t>(level - 1), ' '); }

void checkNesting(const char* element, int deepestLevel) {
    if (deepestLevel > kMaxElementDepth)
        throw ZoDrawWriteError(element, "", std::to_string(deepestLevel) + " levels",
                               ("would nest deeper than the " + std::to_string(kMaxElementDepth) +
                                " levels a drawing reads")
                                   .c_str());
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

}  // namespace

// ---------------------------------------------------------------------------
// The refusal.

namespace {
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
    if (shown < value.size()) out += " (" + std::to_string(value.size()) + " bytes, shortened)";
    return out;
}

std::string message(const char* element, const char* attribute, std::string_view value, const char* reason) {
    std::string where = std::string("element '") + element + "'";
    if (*attribute != '\0') where += std::string(", attribute '") + attribute + "'";
    return "ZoDrawDocument: " + where + ": " + shownValue(value) + " " + reason;
}
}  // namespace

ZoDrawWriteError::ZoDrawWriteError(const char* element, const char* attribute, std::string_view value,
                                   const char* reason)
    : std::invalid_argument(message(element, attribute, value, reason)),
      element_(element),
      attribute_(attribute),
      value_(value) {}
ZoDrawWriteError::ZoDrawWriteError(const ZoDrawWriteError& other) = default;
ZoDrawWriteError& ZoDrawWriteError::operator=(const ZoDrawWriteError& other) = default;
ZoDrawWriteError::~ZoDrawWriteError() = default;
const char* ZoDrawWriteError::element() const noexcept { return element_.c_str(); }
const char* ZoDrawWriteError::attribute() const noexcept { return attribute_.c_str(); }
const char* ZoDrawWriteError::value() const noexcept { return value_.c_str(); }
std::size_t ZoDrawWriteError::valueLength() const noexcept { return value_.size(); }

// ---------------------------------------------------------------------------
// The tree.

namespace {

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

// What ZoDrawGraphics stands for; level is its nesting level.
class GraphicsNode final : public ZoDrawGraphics, public Node {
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
    void add(std::unique_ptr<Node> child) { children_.push_back(std::move(child)); }
    // A child element complete in itself, one level down.
    void addLeaf(std::string text) { add(std::make_unique<Leaf>(indentation(level_ + 1) + text)); }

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

// What ZoDrawTransform stands for: the start tag, what comes before the
// graphics (a matrix), and the graphics.
class TransformNode final : public ZoDrawTransform, public Node {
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

    ZoDrawGraphics& addGraphics() {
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

}  // namespace

class ZoDrawDocument::Root {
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

// ---------------------------------------------------------------------------
// Graphics: traits.

namespace {
GraphicsNode& nodeOf(ZoDrawGraphics& graphics) { return static_cast<GraphicsNode&>(graphics); }
}  // namespace

ZoDrawGraphics& ZoDrawGraphics::setId(const char* text, std::size_t length) {
    nodeOf(*this).set("id", checkedText("graphics", "id", text, length));
    return *this;
}

ZoDrawGraphics& ZoDrawGraphics::color(ZoDrawColor color) {
    nodeOf(*this).set("color", colorText(color));
    return *this;
}

ZoDrawGraphics& ZoDrawGraphics::lineType(ZoDrawLineType type) {
    nodeOf(*this).set("linetype", checkedKeyword("graphics", "linetype", type, lineTypeName));
    return *this;
}

ZoDrawGraphics& ZoDrawGraphics::lineWeight(std::int32_t weight) {
    nodeOf(*this).set("lineweight", integerText(weight));
    return *this;
}

ZoDrawGraphics& ZoDrawGraphics::filled(bool filled) {
    nodeOf(*this).set("filled", filled ? "true" : "false");
    return *this;
}

// ---------------------------------------------------------------------------
// Graphics: content.

ZoDrawGraphics& ZoDrawGraphics::graphics() {
    GraphicsNode& self = nodeOf(*this);
    checkNesting("graphics", self.level() + 1);
    auto child = std::make_unique<GraphicsNode>(self.level() + 1);
    GraphicsNode& graphics = *child;
    self.add(std::move(child));
    return graphics;
}

ZoDrawGraphics& ZoDrawGraphics::line(const ZoGePoint3d& start, const ZoGePoint3d& end) {
    GraphicsNode& self = nodeOf(*this);
    checkNesting("line", self.level() + 1);
    self.addLeaf("<line" + attributeText("start", checkedPoint("line", "start", start)) +
                 attributeText("end", checkedPoint("line", "end", end)) + "/>\n");
    return *this;
}

namespace {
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
}  // namespace

ZoDrawGraphics& ZoDrawGraphics::polyline(const ZoGePoint3d* points, std::size_t count) {
    GraphicsNode& self = nodeOf(*this);
    checkNesting("polyline", self.level() + 3);
    // One point draws nothing.
    if (count < 2)
        throw ZoDrawWriteError("polyline", "", std::to_string(count) + " points", "is too few: a polyline needs 2");
    self.addLeaf(polylineText("vertex", points, count, false, self.level() + 1));
    return *this;
}

ZoDrawGraphics& ZoDrawGraphics::polygon(const ZoGePoint3d* points, std::size_t count) {
    GraphicsNode& self = nodeOf(*this);
    checkNesting("polyline", self.level() + 3);
    // Fewer than three points draw nothing, or an open segment.
    if (count < 3)
        throw ZoDrawWriteError("polyline", "isClosed", std::to_string(count) + " points",
                               "is too few: a polygon needs 3");
    self.addLeaf(polylineText("vertex", points, count, true, self.level() + 1));
    return *this;
}

ZoDrawGraphics& ZoDrawGraphics::circle(const ZoGePoint3d& center, double radius, const ZoGeVector3d& normal) {
    GraphicsNode& self = nodeOf(*this);
    checkNesting("circle", self.level() + 1);
    std::string text = "<circle" + attributeText("center", checkedPoint("circle", "center", center)) +
                       attributeText("radius", checkedNumber("circle", "radius", radius));
    text += attributeText("normal", checkedPoint("circle", "normal", normal));
    self.addLeaf(text + "/>\n");
    return *this;
}

namespace {
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Signature, then the IHDR chunk's length and type, then width and height.
constexpr std::size_t kPngSizeEnd = 24;

std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
}  // namespace

ZoDrawGraphics& ZoDrawGraphics::image(const unsigned char* png, std::size_t size,
                                      const ZoDrawImagePlacement& placement) {
    GraphicsNode& self = nodeOf(*this);
    checkNesting("image", self.level() + 1);
    if (png == nullptr || size < kPngSizeEnd || std::memcmp(png, kPngSignature, sizeof kPngSignature) != 0 ||
        std::memcmp(png + 12, "IHDR", 4) != 0)
        throw ZoDrawWriteError("image", "", std::to_string(size) + " bytes", "is not a PNG file");
    const std::uint32_t width = bigEndian32(png + 16), height = bigEndian32(png + 20);
    if (width == 0 || width > kMaxImageSide)
        throw ZoDrawWriteError("image", "srcWidth", integerText(width), "is not a side of 1 to 1000000 pixels");
    if (height == 0 || height > kMaxImageSide)
        throw ZoDrawWriteError("image", "srcHeight", integerText(height), "is not a side of 1 to 1000000 pixels");
    if (std::uint64_t(width) * height >= kMaxImagePixels)
        throw ZoDrawWriteError("image", "", integerText(width) + " x " + integerText(height),
                               "is too many pixels: an image has fewer than 536870912");
    const std::string attributes =
        attributeText("position", checkedPoint("image", "position", placement.position)) +
        attributeText("srcWidth", integerText(width)) + attributeText("srcHeight", integerText(height)) +
        attributeText("uDir", checkedPoint("image", "uDir", placement.uDir)) +
        attributeText("vDir", checkedPoint("image", "vDir", placement.vDir)) +
        attributeText("xOffset", checkedNumber("image", "xOffset", placement.xOffset)) +
        attributeText("yOffset", checkedNumber("image", "yOffset", placement.yOffset));

    // The drawing decodes the file with this decoder: a file it does not
    // decode whole would draw in part, or not at all.
    {
        std::unique_ptr<ImageDecoder> decoder =
            createImageDecoder(ImageSource(png, size), static_cast<std::int32_t>(width),
                               static_cast<std::int32_t>(height));
        if (!decoder) throw ZoDrawWriteError("image", "", std::to_string(size) + " bytes", "is not a PNG file");
        std::vector<unsigned char> pixels(std::size_t(width) * height * 4);
        decoder->decode(pixels.data());
        if (decoder->status != kImageStatusOk || decoder->hasFailed())
            throw ZoDrawWriteError("image", "", std::to_string(size) + " bytes",
                                   "is a PNG file the library does not decode whole (damaged or cut off)");
    }

    char* base64 = ZoEncodeBinaryToBase64(png, size);
    std::string text;
    try {
        text = "<image" + attributes + ">\n" + base64 + indentation(self.level() + 1) + "</image>\n";
    } catch (...) {
        ZoFreeBuffer(base64);
        throw;
    }
    ZoFreeBuffer(base64);
    self.addLeaf(std::move(text));
    return *this;
}

// ---------------------------------------------------------------------------
// Transforms.

namespace {
TransformNode& addTransform(GraphicsNode& parent, const char* name, std::string attributes, std::string head) {
    auto child = std::make_unique<TransformNode>(parent.level() + 1, name, std::move(attributes), std::move(head));
    TransformNode& transform = *child;
    parent.add(std::move(child));
    return transform;
}
}  // namespace

ZoDrawTransform& ZoDrawGraphics::transform(const ZoGePoint3d& origin, const ZoGeVector3d& xAxis,
                                           const ZoGeVector3d& yAxis, const ZoGeVector3d& zAxis) {
    GraphicsNode& self = nodeOf(*this);
    checkNesting("transform", self.level() + 3);  // transform, matrix, its components
    const int matrixLevel = self.level() + 2;
    const std::string componentIndent = indentation(matrixLevel + 1);
    const auto component = [&](const char* name, const std::string& point) {
        return componentIndent + "<" + name + ">" + point + "</" + name + ">\n";
    };
    std::string head = indentation(matrixLevel) + "<matrix>\n" +
                       component("origin", checkedPoint("origin", "", origin)) +
                       component("xAxis", checkedPoint("xAxis", "", xAxis)) +
                       component("yAxis", checkedPoint("yAxis", "", yAxis)) +
                       component("zAxis", checkedPoint("zAxis", "", zAxis)) + indentation(matrixLevel) +
                       "</matrix>\n";
    return addTransform(self, "transform", "", std::move(head));
}

ZoDrawTransform& ZoDrawGraphics::positionTransform(ZoDrawPosition type, const ZoGePoint3d& offset) {
    GraphicsNode& self = nodeOf(*this);
    checkNesting("positionTransform", self.level() + 1);
    std::string attributes =
        attributeText("type", checkedKeyword("positionTransform", "type", type, positionName)) +
        attributeText("offset", checkedPoint("positionTransform", "offset", offset));
    return addTransform(self, "positionTransform", std::move(attributes), "");
}

ZoDrawTransform& ZoDrawGraphics::scaleTransform(ZoDrawScale type, const ZoGePoint3d& extents) {
    GraphicsNode& self = nodeOf(*this);
    checkNesting("scaleTransform", self.level() + 1);
    std::string attributes = attributeText("type", checkedKeyword("scaleTransform", "type", type, scaleName)) +
                             attributeText("extents", checkedPoint("scaleTransform", "extents", extents));
    return addTransform(self, "scaleTransform", std::move(attributes), "");
}

ZoDrawTransform& ZoDrawGraphics::rotateTransform(ZoDrawOrientation type, double angle, const ZoGeVector3d& zAxis) {
    GraphicsNode& self = nodeOf(*this);
    checkNesting("rotateTransform", self.level() + 1);
    std::string attributes =
        attributeText("type", checkedKeyword("rotateTransform", "type", type, orientationName)) +
        attributeText("zAxis", checkedPoint("rotateTransform", "zAxis", zAxis)) +
        attributeText("angle", checkedNumber("rotateTransform", "angle", angle));
    return addTransform(self, "rotateTransform", std::move(attributes), "");
}

ZoDrawGraphics& ZoDrawTransform::graphics() { return static_cast<TransformNode&>(*this).addGraphics(); }

// ---------------------------------------------------------------------------
// The document.

ZoDrawDocument::ZoDrawDocument() : root_(new Root) {}
ZoDrawDocument::~ZoDrawDocument() { delete root_; }
// A moved-from document is empty, as a new one.
ZoDrawDocument::ZoDrawDocument(ZoDrawDocument&& other) : root_(new Root) { std::swap(root_, other.root_); }
ZoDrawDocument& ZoDrawDocument::operator=(ZoDrawDocument&& other) {
    if (this != &other) {
        Root* fresh = new Root;
        delete root_;
        root_ = other.root_;
        other.root_ = fresh;
    }
    return *this;
}

ZoDrawDocument& ZoDrawDocument::setCursor(const char* text, std::size_t length) {
    root_->cursor = checkedText("drawable", "cursor", text, length);
    root_->hasCursor = true;
    return *this;
}

ZoDrawGraphics& ZoDrawDocument::graphics() {
    auto child = std::make_unique<GraphicsNode>(2);
    GraphicsNode& graphics = *child;
    root_->graphics.push_back(std::move(child));
    return graphics;
}

char* ZoDrawDocument::newText(std::uint64_t& length) const {
    Output counter(nullptr);
    root_->write(counter);
    const std::uint64_t body = counter.length();
    const std::size_t commentLength = sizeof kTailComment - 1;
    const std::size_t tail = body > kParserLookupLimit ? kTailComments * commentLength : 0;
    if (body + tail > kMaxDocumentBytes)
        throw ZoDrawWriteError("drawable", "", std::to_string(body + tail) + " bytes",
                               "is longer than the 2147483647 bytes a drawable holds");
    std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(body + tail) + 1]);
    Output out(buffer.get());
    root_->write(out);  // allocates on its way, and may run out of memory
    for (std::size_t at = 0; at < tail; at += commentLength)
        std::memcpy(buffer.get() + body + at, kTailComment, commentLength);
    buffer[body + tail] = '\0';
    length = body + tail;
    return buffer.release();
}

void ZoDrawDocument::storeIn(ZoGiXmlDrawStream& drawable) const {
    std::uint64_t length = 0;
    std::unique_ptr<char[]> text(newText(length));
    // setXmlString leaves the empty text when it cannot copy: the previous
    // one is kept aside to be put back then.
    const std::string previous(drawable.xmlString(), static_cast<std::size_t>(drawable.xmlStringLength()));
    drawable.setXmlString(text.get());
    if (static_cast<std::uint64_t>(drawable.xmlStringLength()) != length) {
        drawable.setXmlString(previous.c_str());
        throw std::bad_alloc();
    }
}
