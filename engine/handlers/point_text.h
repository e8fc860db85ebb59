#pragma once

#include <cstddef>
#include <string>

#include "engine/element_handler.h"
#include "host/zo_ge.h"

// An element whose text is a point ("vertex", the components of "matrix").
// The parser may deliver the text in several pieces (at CR LF line breaks,
// character references, comments), so the pieces are joined and the point is
// read once, at the element's end, before the parent looks at it. onStart
// starts over, so that one handler can read one element after another.
class PointTextHandler : public ElementHandler {
public:
    void onStart(XmlDrawer& drawer, const AttributeList& attributes) override;
    void onCharacters(XmlDrawer& drawer, const char* bytes, std::int32_t count) override;
    void onEnd(XmlDrawer& drawer) override;

    bool parsed() const { return parsed_; }
    const ZoGePoint3d& point() const { return point_; }

private:
    // A text up to this long (any point written with up to about twenty
    // digits per number) is joined inside the handler; a longer one moves
    // to longText_. Most elements of a document are such points, so this
    // saves an allocation for nearly every element.
    static constexpr std::size_t kShortText = 64;

    // One byte more for the terminator that lets the point be read in place.
    char shortText_[kShortText + 1];
    std::size_t shortLength_ = 0;
    std::string longText_;  // the whole text once it outgrew shortText_
    bool parsed_ = false;
    ZoGePoint3d point_;
};
