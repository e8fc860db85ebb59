#pragma once

#include <string>

#include "engine/element_handler.h"
#include "host/zo_ge.h"

// An element whose text is a point ("vertex", the components of "matrix").
// The parser may deliver the text in several pieces (at CR LF line breaks,
// character references, comments), so the pieces are joined and the point is
// read once, at the element's end, before the parent looks at it.
class PointTextHandler : public ElementHandler {
public:
    void onCharacters(XmlDrawer& drawer, const char* bytes, std::int32_t count) override;
    void onEnd(XmlDrawer& drawer) override;

    bool parsed() const { return parsed_; }
    const ZoGePoint3d& point() const { return point_; }

private:
    std::string text_;
    bool parsed_ = false;
    ZoGePoint3d point_;
};
