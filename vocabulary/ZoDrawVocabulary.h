// The words of the drawing language, written once: the element names, the
// attribute names, the keywords and the codes they stand for. The pass reads
// documents with them, zodraw check and the writer name what they check and
// write with them, and a test holds the schema to them.
//
// Header only and standard C++ only, so that the writer's public header can
// include it: nothing here needs linking.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ZoDrawVocabulary {

// Element names.
namespace element {
inline constexpr char drawable[] = "drawable";
inline constexpr char graphics[] = "graphics";
inline constexpr char line[] = "line";
inline constexpr char polyline[] = "polyline";
inline constexpr char vertices[] = "vertices";
inline constexpr char vertex[] = "vertex";
inline constexpr char circle[] = "circle";
inline constexpr char image[] = "image";
inline constexpr char transform[] = "transform";
inline constexpr char matrix[] = "matrix";
inline constexpr char origin[] = "origin";
inline constexpr char xAxis[] = "xAxis";
inline constexpr char yAxis[] = "yAxis";
inline constexpr char zAxis[] = "zAxis";
inline constexpr char positionTransform[] = "positionTransform";
inline constexpr char scaleTransform[] = "scaleTransform";
inline constexpr char rotateTransform[] = "rotateTransform";
}  // namespace element

// Attribute names.
namespace attribute {
inline constexpr char cursor[] = "cursor";  // drawable
inline constexpr char id[] = "id";          // graphics
inline constexpr char color[] = "color";
inline constexpr char linetype[] = "linetype";
inline constexpr char lineweight[] = "lineweight";
inline constexpr char filled[] = "filled";
inline constexpr char start[] = "start";  // line
inline constexpr char end[] = "end";
inline constexpr char isClosed[] = "isClosed";  // polyline
inline constexpr char center[] = "center";      // circle
inline constexpr char radius[] = "radius";
inline constexpr char normal[] = "normal";
inline constexpr char position[] = "position";  // image
inline constexpr char srcWidth[] = "srcWidth";
inline constexpr char srcHeight[] = "srcHeight";
inline constexpr char uDir[] = "uDir";
inline constexpr char vDir[] = "vDir";
inline constexpr char xOffset[] = "xOffset";
inline constexpr char yOffset[] = "yOffset";
inline constexpr char type[] = "type";  // the three host transforms
inline constexpr char offset[] = "offset";
inline constexpr char extents[] = "extents";
inline constexpr char zAxis[] = "zAxis";  // rotateTransform ("ZAxis", capital Z, is a keyword)
inline constexpr char angle[] = "angle";
}  // namespace attribute

// The value of a boolean attribute that means true; any other means false.
inline constexpr char kTrue[] = "true";
inline constexpr char kFalse[] = "false";

// A keyword and the host's code for it.
struct Keyword {
    const char* name;
    std::int32_t code;
};

// "linetype": the host's line-type codes (the last is 32, not 17). A name
// not in the table draws with the code of the first.
inline constexpr Keyword kLineTypes[] = {
    {"LineTypeSolid", 0},
    {"Dashed", 1},
    {"Dotted", 2},
    {"Dash_Dot", 3},
    {"Short_Dash", 4},
    {"Medium_Dash", 5},
    {"Long_Dash", 6},
    {"Short_Dash_X2", 7},
    {"Medium_Dash_X2", 8},
    {"Long_Dash_X2", 9},
    {"Medium_Long_Dash", 10},
    {"Medium_Dash_Short_Dash_Short_Dash", 11},
    {"Long_Dash_Short_Dash", 12},
    {"Long_Dash_Dot_Dot", 13},
    {"Long_Dash_Dot", 14},
    {"Medium_Dash_Dot_Short_Dash_Dot", 15},
    {"Sparse_Dot", 16},
    {"Solid_6_Pixels_Blank_6_Pixels", 32},
};

// "type" of "positionTransform", "scaleTransform" and "rotateTransform": the
// behaviour codes of the host's push calls. Each element has its own table:
// the same word has different codes in different elements.
inline constexpr Keyword kPositionTypes[] = {
    {"World", 0}, {"Viewport", 1}, {"Screen", 2}, {"ScreenLocalOrigin", 3}, {"WorldWithScreenOffset", 4},
};
inline constexpr Keyword kScaleTypes[] = {
    {"World", 0}, {"Viewport", 1}, {"Screen", 2}, {"ViewportLocalOrigin", 3}, {"ScreenLocalOrigin", 4},
};
inline constexpr Keyword kOrientationTypes[] = {
    {"World", 0},
    {"Screen", 1},
    {"ZAxis", 2},
};

// The code of name in table, or -1; for compile-time checks against the
// host's enums.
template <std::size_t N>
constexpr std::int32_t codeOf(const Keyword (&table)[N], const char* name) {
    for (std::size_t i = 0; i < N; ++i) {
        const char* a = table[i].name;
        const char* b = name;
        while (*a != '\0' && *a == *b) ++a, ++b;
        if (*a == *b) return table[i].code;
    }
    return -1;
}

// Which attributes each element reads, for whoever walks the language as a
// whole (the schema's test, the writer's). Elements that read none have an
// empty list.
struct ElementWords {
    const char* name;
    const char* const* attributes;
    std::size_t attributeCount;
};

namespace detail {
inline constexpr const char* kDrawable[] = {attribute::cursor};
inline constexpr const char* kGraphics[] = {attribute::id, attribute::color, attribute::linetype,
                                            attribute::lineweight, attribute::filled};
inline constexpr const char* kLine[] = {attribute::start, attribute::end};
inline constexpr const char* kPolyline[] = {attribute::isClosed};
inline constexpr const char* kCircle[] = {attribute::center, attribute::radius, attribute::normal};
inline constexpr const char* kImage[] = {attribute::position, attribute::srcWidth, attribute::srcHeight,
                                         attribute::uDir,     attribute::vDir,     attribute::xOffset,
                                         attribute::yOffset};
inline constexpr const char* kPosition[] = {attribute::type, attribute::offset};
inline constexpr const char* kScale[] = {attribute::type, attribute::extents};
inline constexpr const char* kRotate[] = {attribute::type, attribute::zAxis, attribute::angle};

template <std::size_t N>
constexpr ElementWords words(const char* name, const char* const (&attributes)[N]) {
    return ElementWords{name, attributes, N};
}
constexpr ElementWords words(const char* name) { return ElementWords{name, nullptr, 0}; }
}  // namespace detail

inline constexpr ElementWords kElements[] = {
    detail::words(element::drawable, detail::kDrawable),
    detail::words(element::graphics, detail::kGraphics),
    detail::words(element::line, detail::kLine),
    detail::words(element::polyline, detail::kPolyline),
    detail::words(element::vertices),
    detail::words(element::vertex),
    detail::words(element::circle, detail::kCircle),
    detail::words(element::image, detail::kImage),
    detail::words(element::transform),
    detail::words(element::matrix),
    detail::words(element::origin),
    detail::words(element::xAxis),
    detail::words(element::yAxis),
    detail::words(element::zAxis),
    detail::words(element::positionTransform, detail::kPosition),
    detail::words(element::scaleTransform, detail::kScale),
    detail::words(element::rotateTransform, detail::kRotate),
};

// The keywords of each attribute that takes one, for the same walkers.
struct KeywordAttribute {
    const char* element;
    const char* attribute;
    const Keyword* keywords;
    std::size_t keywordCount;
};

namespace detail {
template <std::size_t N>
constexpr KeywordAttribute keywords(const char* element, const char* attribute, const Keyword (&table)[N]) {
    return KeywordAttribute{element, attribute, table, N};
}
}  // namespace detail

inline constexpr KeywordAttribute kKeywordAttributes[] = {
    detail::keywords(element::graphics, attribute::linetype, kLineTypes),
    detail::keywords(element::positionTransform, attribute::type, kPositionTypes),
    detail::keywords(element::scaleTransform, attribute::type, kScaleTypes),
    detail::keywords(element::rotateTransform, attribute::type, kOrientationTypes),
};

}  // namespace ZoDrawVocabulary
