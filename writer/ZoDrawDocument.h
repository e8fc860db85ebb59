// ZoDrawDocument: writes drawing documents that the drawable reads exactly
// as they were meant.
//
// A document is built as a tree and written out at the end:
//
//   ZoDrawDocument document;
//   document.cursor("select");
//   ZoDrawGraphics& wall = document.graphics();
//   wall.id("wall\t12").color({0xC0, 0x40, 0x00}).lineWeight(50);
//   wall.line({0, 0, 0}, {10, 0, 0});
//   document.storeIn(drawable);  // or document.text(), or out << document
//
// Structure by construction: each class offers exactly the children its
// element may hold (a transform holds graphics, graphics hold geometry,
// images, transforms and further graphics), so every element is one the
// drawing reads where it stands, and elements close in order around one
// "drawable" root.
//
// Values by construction: texts ("id", "cursor") are written so that they come
// back byte for byte (quotes, "&", "<", ">", tab, line feed and carriage return
// as references); numbers in the shortest form that reads back as the same
// double, whatever the locale; colours as #RRGGBB; points as three numbers;
// booleans as true or false; line types and transform kinds from enums.
//
// What a drawing would skip or misread is refused with a ZoDrawWriteError at
// the call that gives it, and the document stays as it was before that call:
// a text that is not UTF-8 or holds a character XML 1.0 cannot carry (a
// control byte, U+FFFE, U+FFFF), NaN or an infinity, an enum value outside
// its list, a polyline of fewer than two points or a polygon of fewer than
// three, image data that is not a PNG file the library decodes whole, and
// anything beyond the parser's limits (nesting, start-tag length, document
// length). Memory running out throws std::bad_alloc as usual.
//
// Documents, graphics and transforms are not shared between threads; two
// documents may be built on two threads at once.
//
// These classes are written here whole and compile in the caller's code,
// with the caller's standard library; they reach the library through the
// plain calls of writer/ZoDrawDocumentCalls.h, and the library writes the
// text (numbers included), so that it is the same bytes whatever the
// caller was built with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "vocabulary/ZoDrawVocabulary.h"
#include "writer/ZoDrawDocumentCalls.h"

// The refusal of a value or a structure. element() is the element that would
// have carried it ("graphics", "image", ...); attribute() the attribute
// ("id", "radius", ...), or the empty text when the value is the element's
// own text (a vertex, a matrix component, image data) or the element itself
// is refused (nested too deep, say); value() the refused value as given, or as
// written for a number (such as "nan"), or a short description where the
// value is data (image bytes). what() says all three and why, with the value
// shortened and its unprintable bytes as \xHH.
class ZoDrawWriteError : public std::invalid_argument {
public:
    // failure as a call filled it; argument the text that call was given.
    ZoDrawWriteError(const ZoDrawWriteFailure& failure, std::string_view argument)
        : std::invalid_argument(failure.message),
          element_(failure.element),
          attribute_(failure.attribute),
          value_(failure.valueIsArgument != 0 ? std::string(argument)
                                              : std::string(failure.value, failure.valueLength)) {}

    const char* element() const noexcept { return element_.c_str(); }
    const char* attribute() const noexcept { return attribute_.c_str(); }
    // The value's bytes, zero-terminated; valueLength() counts them (a refused
    // value may itself hold a zero byte).
    const char* value() const noexcept { return value_.c_str(); }
    std::size_t valueLength() const noexcept { return value_.size(); }

private:
    std::string element_;
    std::string attribute_;
    std::string value_;
};

// A colour, one byte per channel: written as #RRGGBB.
struct ZoDrawColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

namespace zodraw_writer {
// The codes of the keywords, from the vocabulary.
constexpr std::int32_t lineType(const char* name) {
    return ZoDrawVocabulary::codeOf(ZoDrawVocabulary::kLineTypes, name);
}
constexpr std::int32_t positionKind(const char* name) {
    return ZoDrawVocabulary::codeOf(ZoDrawVocabulary::kPositionTypes, name);
}
constexpr std::int32_t scaleKind(const char* name) {
    return ZoDrawVocabulary::codeOf(ZoDrawVocabulary::kScaleTypes, name);
}
constexpr std::int32_t orientationKind(const char* name) {
    return ZoDrawVocabulary::codeOf(ZoDrawVocabulary::kOrientationTypes, name);
}
}  // namespace zodraw_writer

// The line types of the "linetype" attribute, each written as its keyword
// and each value the host's code for it (the vocabulary's).
enum class ZoDrawLineType : std::int32_t {
    Solid = zodraw_writer::lineType("LineTypeSolid"),
    Dashed = zodraw_writer::lineType("Dashed"),
    Dotted = zodraw_writer::lineType("Dotted"),
    DashDot = zodraw_writer::lineType("Dash_Dot"),
    ShortDash = zodraw_writer::lineType("Short_Dash"),
    MediumDash = zodraw_writer::lineType("Medium_Dash"),
    LongDash = zodraw_writer::lineType("Long_Dash"),
    ShortDashX2 = zodraw_writer::lineType("Short_Dash_X2"),
    MediumDashX2 = zodraw_writer::lineType("Medium_Dash_X2"),
    LongDashX2 = zodraw_writer::lineType("Long_Dash_X2"),
    MediumLongDash = zodraw_writer::lineType("Medium_Long_Dash"),
    MediumDashShortDashShortDash = zodraw_writer::lineType("Medium_Dash_Short_Dash_Short_Dash"),
    LongDashShortDash = zodraw_writer::lineType("Long_Dash_Short_Dash"),
    LongDashDotDot = zodraw_writer::lineType("Long_Dash_Dot_Dot"),
    LongDashDot = zodraw_writer::lineType("Long_Dash_Dot"),
    MediumDashDotShortDashDot = zodraw_writer::lineType("Medium_Dash_Dot_Short_Dash_Dot"),
    SparseDot = zodraw_writer::lineType("Sparse_Dot"),
    Solid6PixelsBlank6Pixels = zodraw_writer::lineType("Solid_6_Pixels_Blank_6_Pixels"),
};

// The kinds ("type") of the host's own transforms, each written as its name
// and each value the code the host receives.
enum class ZoDrawPosition : std::int32_t {
    World = zodraw_writer::positionKind("World"),
    Viewport = zodraw_writer::positionKind("Viewport"),
    Screen = zodraw_writer::positionKind("Screen"),
    ScreenLocalOrigin = zodraw_writer::positionKind("ScreenLocalOrigin"),
    WorldWithScreenOffset = zodraw_writer::positionKind("WorldWithScreenOffset"),
};
enum class ZoDrawScale : std::int32_t {
    World = zodraw_writer::scaleKind("World"),
    Viewport = zodraw_writer::scaleKind("Viewport"),
    Screen = zodraw_writer::scaleKind("Screen"),
    ViewportLocalOrigin = zodraw_writer::scaleKind("ViewportLocalOrigin"),
    ScreenLocalOrigin = zodraw_writer::scaleKind("ScreenLocalOrigin"),
};
enum class ZoDrawOrientation : std::int32_t {
    World = zodraw_writer::orientationKind("World"),
    Screen = zodraw_writer::orientationKind("Screen"),
    ZAxis = zodraw_writer::orientationKind("ZAxis"),
};

class ZoDrawGraphics;
class ZoDrawTransform;

namespace zodraw_writer {

// What a call's code means here: a refusal throws ZoDrawWriteError, memory
// running out std::bad_alloc.
inline void check(std::int32_t code, const ZoDrawWriteFailure& failure, std::string_view argument = {}) {
    if (code == kZoDrawWriteOk) return;
    if (code == kZoDrawWriteRefused) throw ZoDrawWriteError(failure, argument);
    throw std::bad_alloc();
}

struct Elements;

}  // namespace zodraw_writer

// A "graphics" element: the traits of what it holds, and what it holds, in
// the order added. Obtained from a document, a transform or another graphics
// element, which owns it; a reference stays valid as long as the document.
// Each trait setter replaces an earlier value of the same trait.
class ZoDrawGraphics {
public:
    // Made by the document only.
    explicit ZoDrawGraphics(zodraw_writer::Elements* elements) : elements_(elements) {}
    ZoDrawGraphics(const ZoDrawGraphics&) = delete;
    ZoDrawGraphics& operator=(const ZoDrawGraphics&) = delete;

    // The id that getIdNameByGsMarker returns for what is drawn inside; any
    // UTF-8 text XML can carry, the empty text included.
    ZoDrawGraphics& id(std::string_view text) {
        ZoDrawWriteFailure failure;
        zodraw_writer::check(ZoDrawGraphicsSetId(element_, text.data(), text.size(), &failure), failure, text);
        return *this;
    }
    ZoDrawGraphics& color(ZoDrawColor color) {
        ZoDrawWriteFailure failure;
        zodraw_writer::check(ZoDrawGraphicsSetColor(element_, color.red, color.green, color.blue, &failure), failure);
        return *this;
    }
    ZoDrawGraphics& lineType(ZoDrawLineType type) {
        ZoDrawWriteFailure failure;
        zodraw_writer::check(ZoDrawGraphicsSetLineType(element_, static_cast<std::int32_t>(type), &failure), failure);
        return *this;
    }
    // Passed to the host unchanged.
    ZoDrawGraphics& lineWeight(std::int32_t weight) {
        ZoDrawWriteFailure failure;
        zodraw_writer::check(ZoDrawGraphicsSetLineWeight(element_, weight, &failure), failure);
        return *this;
    }
    ZoDrawGraphics& filled(bool filled) {
        ZoDrawWriteFailure failure;
        zodraw_writer::check(ZoDrawGraphicsSetFilled(element_, filled ? 1 : 0, &failure), failure);
        return *this;
    }

    // A nested graphics element, added last.
    ZoDrawGraphics& graphics();
    ZoDrawGraphics& line(const ZoGePoint3d& start, const ZoGePoint3d& end) {
        ZoDrawWriteFailure failure;
        zodraw_writer::check(ZoDrawGraphicsAddLine(element_, &start, &end, &failure), failure);
        return *this;
    }
    // An open polyline through at least two points.
    ZoDrawGraphics& polyline(const std::vector<ZoGePoint3d>& points) { return polyline(points.data(), points.size()); }
    ZoDrawGraphics& polyline(const ZoGePoint3d* points, std::size_t count) {
        ZoDrawWriteFailure failure;
        zodraw_writer::check(ZoDrawGraphicsAddPolyline(element_, points, count, 0, &failure), failure);
        return *this;
    }
    // A closed polygon through at least three points.
    ZoDrawGraphics& polygon(const std::vector<ZoGePoint3d>& points) { return polygon(points.data(), points.size()); }
    ZoDrawGraphics& polygon(const ZoGePoint3d* points, std::size_t count) {
        ZoDrawWriteFailure failure;
        zodraw_writer::check(ZoDrawGraphicsAddPolyline(element_, points, count, 1, &failure), failure);
        return *this;
    }
    // The radius is passed to the host as given, zero and below included.
    ZoDrawGraphics& circle(const ZoGePoint3d& center, double radius,
                           const ZoGeVector3d& normal = ZoGeVector3d(0.0, 0.0, 1.0)) {
        ZoDrawWriteFailure failure;
        zodraw_writer::check(ZoDrawGraphicsAddCircle(element_, &center, radius, &normal, &failure), failure);
        return *this;
    }
    // A PNG file, copied into the document as Base64; its size is read from
    // the file. Refused unless a drawing decodes it whole at that size: every
    // row from its data, its compressed stream intact and its check value
    // right.
    ZoDrawGraphics& image(const std::vector<unsigned char>& png, const ZoDrawImagePlacement& placement) {
        return image(png.data(), png.size(), placement);
    }
    ZoDrawGraphics& image(const unsigned char* png, std::size_t size, const ZoDrawImagePlacement& placement) {
        ZoDrawWriteFailure failure;
        zodraw_writer::check(ZoDrawGraphicsAddImage(element_, png, size, &placement, &failure), failure);
        return *this;
    }

    // Transforms for the graphics elements added to them. The matrix one maps
    // (0, 0, 0) to origin and the unit axes to the three axes given.
    ZoDrawTransform& transform(const ZoGePoint3d& origin, const ZoGeVector3d& xAxis, const ZoGeVector3d& yAxis,
                               const ZoGeVector3d& zAxis);
    ZoDrawTransform& positionTransform(ZoDrawPosition type, const ZoGePoint3d& offset);
    ZoDrawTransform& scaleTransform(ZoDrawScale type, const ZoGePoint3d& extents);
    // An orientation transform of the kind, and on top of it a rotation by
    // angle radians about zAxis through the origin (none when the angle is
    // closer to zero than 1e-6).
    ZoDrawTransform& rotateTransform(ZoDrawOrientation type, double angle,
                                     const ZoGeVector3d& zAxis = ZoGeVector3d(0.0, 0.0, 1.0));

private:
    friend struct zodraw_writer::Elements;
    zodraw_writer::Elements* elements_;
    ZoDrawGraphicsElement* element_ = nullptr;
};

// A transform element; what it holds are graphics elements.
class ZoDrawTransform {
public:
    // Made by the document only.
    explicit ZoDrawTransform(zodraw_writer::Elements* elements) : elements_(elements) {}
    ZoDrawTransform(const ZoDrawTransform&) = delete;
    ZoDrawTransform& operator=(const ZoDrawTransform&) = delete;

    // A graphics element drawn under the transform, added last.
    ZoDrawGraphics& graphics();

private:
    friend struct zodraw_writer::Elements;
    zodraw_writer::Elements* elements_;
    ZoDrawTransformElement* element_ = nullptr;
};

namespace zodraw_writer {

// The objects that stand for a document's graphics and transform elements,
// kept with the document so that references to them stay valid as long as
// it does (a deque keeps its elements in place as it grows).
struct Elements {
    std::deque<ZoDrawGraphics> graphics;
    std::deque<ZoDrawTransform> transforms;

    // Adds the object for the element that add(&element, &failure) makes:
    // the object first, so that nothing can fail once the element is made.
    template <class Add>
    ZoDrawGraphics& addGraphics(Add add);
    template <class Add>
    ZoDrawTransform& addTransform(Add add);
};

}  // namespace zodraw_writer

template <class Add>
ZoDrawGraphics& zodraw_writer::Elements::addGraphics(Add add) {
    graphics.emplace_back(this);
    ZoDrawWriteFailure failure;
    ZoDrawGraphicsElement* element = nullptr;
    const std::int32_t code = add(&element, &failure);
    if (code != kZoDrawWriteOk) {
        graphics.pop_back();
        check(code, failure);
    }
    graphics.back().element_ = element;
    return graphics.back();
}

template <class Add>
ZoDrawTransform& zodraw_writer::Elements::addTransform(Add add) {
    transforms.emplace_back(this);
    ZoDrawWriteFailure failure;
    ZoDrawTransformElement* element = nullptr;
    const std::int32_t code = add(&element, &failure);
    if (code != kZoDrawWriteOk) {
        transforms.pop_back();
        check(code, failure);
    }
    transforms.back().element_ = element;
    return transforms.back();
}

inline ZoDrawGraphics& ZoDrawTransform::graphics() {
    ZoDrawTransformElement* const transform = element_;
    return elements_->addGraphics([transform](ZoDrawGraphicsElement** added, ZoDrawWriteFailure* failure) {
        return ZoDrawTransformAddGraphics(transform, added, failure);
    });
}

inline ZoDrawGraphics& ZoDrawGraphics::graphics() {
    ZoDrawGraphicsElement* const parent = element_;
    return elements_->addGraphics([parent](ZoDrawGraphicsElement** added, ZoDrawWriteFailure* failure) {
        return ZoDrawGraphicsAddGraphics(parent, added, failure);
    });
}

inline ZoDrawTransform& ZoDrawGraphics::transform(const ZoGePoint3d& origin, const ZoGeVector3d& xAxis,
                                                  const ZoGeVector3d& yAxis, const ZoGeVector3d& zAxis) {
    ZoDrawGraphicsElement* const parent = element_;
    return elements_->addTransform([&, parent](ZoDrawTransformElement** added, ZoDrawWriteFailure* failure) {
        return ZoDrawGraphicsAddTransform(parent, &origin, &xAxis, &yAxis, &zAxis, added, failure);
    });
}

inline ZoDrawTransform& ZoDrawGraphics::positionTransform(ZoDrawPosition type, const ZoGePoint3d& offset) {
    ZoDrawGraphicsElement* const parent = element_;
    return elements_->addTransform([&, parent](ZoDrawTransformElement** added, ZoDrawWriteFailure* failure) {
        return ZoDrawGraphicsAddPositionTransform(parent, static_cast<std::int32_t>(type), &offset, added, failure);
    });
}

inline ZoDrawTransform& ZoDrawGraphics::scaleTransform(ZoDrawScale type, const ZoGePoint3d& extents) {
    ZoDrawGraphicsElement* const parent = element_;
    return elements_->addTransform([&, parent](ZoDrawTransformElement** added, ZoDrawWriteFailure* failure) {
        return ZoDrawGraphicsAddScaleTransform(parent, static_cast<std::int32_t>(type), &extents, added, failure);
    });
}

inline ZoDrawTransform& ZoDrawGraphics::rotateTransform(ZoDrawOrientation type, double angle,
                                                        const ZoGeVector3d& zAxis) {
    ZoDrawGraphicsElement* const parent = element_;
    return elements_->addTransform([&, parent](ZoDrawTransformElement** added, ZoDrawWriteFailure* failure) {
        return ZoDrawGraphicsAddRotateTransform(parent, static_cast<std::int32_t>(type), angle, &zAxis, added,
                                                failure);
    });
}

// A whole document: the "drawable" root with its cursor and graphics.
class ZoDrawDocument {
public:
    ZoDrawDocument() : elements_(new zodraw_writer::Elements), tree_(ZoDrawDocumentCreate()) {
        if (tree_ == nullptr) throw std::bad_alloc();
    }
    ~ZoDrawDocument() {
        if (tree_ != nullptr) ZoDrawDocumentDestroy(tree_);
    }
    // The document moves; the one moved from is left empty, as a new one.
    ZoDrawDocument(ZoDrawDocument&& other) : ZoDrawDocument() { swap(other); }
    ZoDrawDocument& operator=(ZoDrawDocument&& other) {
        if (this != &other) {
            ZoDrawDocument fresh;
            swap(other);
            other.swap(fresh);
        }
        return *this;
    }
    ZoDrawDocument(const ZoDrawDocument&) = delete;
    ZoDrawDocument& operator=(const ZoDrawDocument&) = delete;

    // The text getCursorType returns after a draw; none is written when it
    // was never set (a draw then sets the empty text).
    ZoDrawDocument& cursor(std::string_view text) {
        ZoDrawWriteFailure failure;
        zodraw_writer::check(ZoDrawDocumentSetCursor(tree_, text.data(), text.size(), &failure), failure, text);
        return *this;
    }
    // A graphics element of the document, added last.
    ZoDrawGraphics& graphics() {
        ZoDrawDocumentTree* const tree = tree_;
        return elements_->addGraphics([tree](ZoDrawGraphicsElement** added, ZoDrawWriteFailure* failure) {
            return ZoDrawDocumentAddGraphics(tree, added, failure);
        });
    }

    // The document as UTF-8 text.
    std::string text() const {
        const Text written(tree_);
        return std::string(written.buffer, static_cast<std::size_t>(written.length));
    }
    // Writes text() to out; out's state tells whether it was written.
    void write(std::ostream& out) const {
        const Text written(tree_);
        out.write(written.buffer, static_cast<std::streamsize>(written.length));
    }
    // Stores the text in drawable. When the document cannot be written (a
    // refusal, memory), the drawable keeps the text it held.
    void storeIn(ZoGiXmlDrawStream& drawable) const {
        const Text written(tree_);
        // setXmlString leaves the empty text when it cannot copy: the
        // previous one is kept aside to be put back then.
        const std::string previous(drawable.xmlString(), static_cast<std::size_t>(drawable.xmlStringLength()));
        drawable.setXmlString(written.buffer);
        if (static_cast<std::uint64_t>(drawable.xmlStringLength()) != written.length) {
            drawable.setXmlString(previous.c_str());
            throw std::bad_alloc();
        }
    }

private:
    // The library's text of the document, released with ZoFreeBuffer.
    struct Text {
        explicit Text(const ZoDrawDocumentTree* tree) {
            ZoDrawWriteFailure failure;
            zodraw_writer::check(ZoDrawDocumentWriteText(tree, &buffer, &length, &failure), failure);
        }
        ~Text() { ZoFreeBuffer(buffer); }
        Text(const Text&) = delete;
        Text& operator=(const Text&) = delete;

        char* buffer = nullptr;
        std::uint64_t length = 0;
    };

    void swap(ZoDrawDocument& other) noexcept {
        std::swap(elements_, other.elements_);
        std::swap(tree_, other.tree_);
    }

    std::unique_ptr<zodraw_writer::Elements> elements_;
    ZoDrawDocumentTree* tree_;
};

inline std::ostream& operator<<(std::ostream& out, const ZoDrawDocument& document) {
    document.write(out);
    return out;
}
