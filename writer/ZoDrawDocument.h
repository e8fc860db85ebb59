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
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"

// The refusal of a value or a structure. element() is the element that would
// have carried it ("graphics", "image", ...); attribute() the attribute
// ("id", "radius", ...), or the empty text when the value is the element's
// own text (a vertex, a matrix component, image data) or the element itself
// is refused (nested too deep, say); value() the refused value as given, or as
// written for a number (such as "nan"), or a short description where the
// value is data (image bytes). what() says all three and why, with the value
// shortened and its unprintable bytes as \xHH.
class ZODRAW_API ZoDrawWriteError : public std::invalid_argument {
public:
    ZoDrawWriteError(const char* element, const char* attribute, std::string_view value, const char* reason);
    ZoDrawWriteError(const ZoDrawWriteError& other);
    ZoDrawWriteError& operator=(const ZoDrawWriteError& other);
    ~ZoDrawWriteError() override;

    const char* element() const noexcept;
    const char* attribute() const noexcept;
    // The value's bytes, zero-terminated; valueLength() counts them (a refused
    // value may itself hold a zero byte).
    const char* value() const noexcept;
    std::size_t valueLength() const noexcept;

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

// The line types of the "linetype" attribute; each value is the host's code
// for it, and each is written as the name in the comment.
enum class ZoDrawLineType : std::int32_t {
    Solid = 0,                           // LineTypeSolid
    Dashed = 1,                          // Dashed
    Dotted = 2,                          // Dotted
    DashDot = 3,                         // Dash_Dot
    ShortDash = 4,                       // Short_Dash
    MediumDash = 5,                      // Medium_Dash
    LongDash = 6,                        // Long_Dash
    ShortDashX2 = 7,                     // Short_Dash_X2
    MediumDashX2 = 8,                    // Medium_Dash_X2
    LongDashX2 = 9,                      // Long_Dash_X2
    MediumLongDash = 10,                 // Medium_Long_Dash
    MediumDashShortDashShortDash = 11,   // Medium_Dash_Short_Dash_Short_Dash
    LongDashShortDash = 12,              // Long_Dash_Short_Dash
    LongDashDotDot = 13,                 // Long_Dash_Dot_Dot
    LongDashDot = 14,                    // Long_Dash_Dot
    MediumDashDotShortDashDot = 15,      // Medium_Dash_Dot_Short_Dash_Dot
    SparseDot = 16,                      // Sparse_Dot
    Solid6PixelsBlank6Pixels = 32,       // Solid_6_Pixels_Blank_6_Pixels
};

// The kinds ("type") of the host's own transforms, each value the code the
// host receives, each written as its name.
enum class ZoDrawPosition : std::int32_t {
    World = 0,
    Viewport = 1,
    Screen = 2,
    ScreenLocalOrigin = 3,
    WorldWithScreenOffset = 4,
};
enum class ZoDrawScale : std::int32_t {
    World = 0,
    Viewport = 1,
    Screen = 2,
    ViewportLocalOrigin = 3,
    ScreenLocalOrigin = 4,
};
enum class ZoDrawOrientation : std::int32_t { World = 0, Screen = 1, ZAxis = 2 };

// Where an image goes. The image is drawn at its pixel size; xOffset and
// yOffset move its origin, in hundredths of a pixel. uDir and vDir are
// required by the element but do not change the drawing.
struct ZoDrawImagePlacement {
    ZoGePoint3d position;
    double xOffset = 0.0;
    double yOffset = 0.0;
    ZoGeVector3d uDir{1.0, 0.0, 0.0};
    ZoGeVector3d vDir{0.0, 1.0, 0.0};
};

class ZoDrawTransform;

// A "graphics" element: the traits of what it holds, and what it holds, in
// the order added. Obtained from a document, a transform or another graphics
// element, which owns it; a reference stays valid as long as the document.
// Each trait setter replaces an earlier value of the same trait.
class ZODRAW_API ZoDrawGraphics {
public:
    ZoDrawGraphics(const ZoDrawGraphics&) = delete;
    ZoDrawGraphics& operator=(const ZoDrawGraphics&) = delete;

    // The id that getIdNameByGsMarker returns for what is drawn inside; any
    // UTF-8 text XML can carry, the empty text included.
    ZoDrawGraphics& id(std::string_view text) { return setId(text.data(), text.size()); }
    ZoDrawGraphics& color(ZoDrawColor color);
    ZoDrawGraphics& lineType(ZoDrawLineType type);
    // Passed to the host unchanged.
    ZoDrawGraphics& lineWeight(std::int32_t weight);
    ZoDrawGraphics& filled(bool filled);

    // A nested graphics element, added last.
    ZoDrawGraphics& graphics();
    ZoDrawGraphics& line(const ZoGePoint3d& start, const ZoGePoint3d& end);
    // An open polyline through at least two points.
    ZoDrawGraphics& polyline(const std::vector<ZoGePoint3d>& points) { return polyline(points.data(), points.size()); }
    ZoDrawGraphics& polyline(const ZoGePoint3d* points, std::size_t count);
    // A closed polygon through at least three points.
    ZoDrawGraphics& polygon(const std::vector<ZoGePoint3d>& points) { return polygon(points.data(), points.size()); }
    ZoDrawGraphics& polygon(const ZoGePoint3d* points, std::size_t count);
    // The radius is passed to the host as given, zero and below included.
    ZoDrawGraphics& circle(const ZoGePoint3d& center, double radius,
                           const ZoGeVector3d& normal = ZoGeVector3d(0.0, 0.0, 1.0));
    // A PNG file, copied into the document as Base64; its size is read from
    // the file. Refused unless the library decodes it whole at that size.
    ZoDrawGraphics& image(const std::vector<unsigned char>& png, const ZoDrawImagePlacement& placement) {
        return image(png.data(), png.size(), placement);
    }
    ZoDrawGraphics& image(const unsigned char* png, std::size_t size, const ZoDrawImagePlacement& placement);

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

protected:
    ZoDrawGraphics() = default;
    ~ZoDrawGraphics() = default;

private:
    ZoDrawGraphics& setId(const char* text, std::size_t length);
};

// A transform element; what it holds are graphics elements.
class ZODRAW_API ZoDrawTransform {
public:
    ZoDrawTransform(const ZoDrawTransform&) = delete;
    ZoDrawTransform& operator=(const ZoDrawTransform&) = delete;

    // A graphics element drawn under the transform, added last.
    ZoDrawGraphics& graphics();

protected:
    ZoDrawTransform() = default;
    ~ZoDrawTransform() = default;
};

// A whole document: the "drawable" root with its cursor and graphics.
class ZODRAW_API ZoDrawDocument {
public:
    ZoDrawDocument();
    ~ZoDrawDocument();
    // The document moves; the one moved from is left empty, as a new one.
    ZoDrawDocument(ZoDrawDocument&& other);
    ZoDrawDocument& operator=(ZoDrawDocument&& other);
    ZoDrawDocument(const ZoDrawDocument&) = delete;
    ZoDrawDocument& operator=(const ZoDrawDocument&) = delete;

    // The text getCursorType returns after a draw; none is written when it
    // was never set (a draw then sets the empty text).
    ZoDrawDocument& cursor(std::string_view text) { return setCursor(text.data(), text.size()); }
    // A graphics element of the document, added last.
    ZoDrawGraphics& graphics();

    // The document as UTF-8 text.
    std::string text() const {
        std::uint64_t length = 0;
        char* buffer = newText(length);
        try {
            std::string result(buffer, static_cast<std::size_t>(length));
            ZoFreeBuffer(buffer);
            return result;
        } catch (...) {
            ZoFreeBuffer(buffer);
            throw;
        }
    }
    // Writes text() to out; out's state tells whether it was written.
    void write(std::ostream& out) const {
        const std::string document = text();
        out.write(document.data(), static_cast<std::streamsize>(document.size()));
    }
    // Stores the text in drawable. When the document cannot be written (a
    // refusal, memory), the drawable keeps the text it held.
    void storeIn(ZoGiXmlDrawStream& drawable) const;

private:
    ZoDrawDocument& setCursor(const char* text, std::size_t length);
    // The text in a buffer for ZoFreeBuffer, as length bytes and a zero.
    char* newText(std::uint64_t& length) const;

    class Root;
    Root* root_;
};

inline std::ostream& operator<<(std::ostream& out, const ZoDrawDocument& document) {
    document.write(out);
    return out;
}
