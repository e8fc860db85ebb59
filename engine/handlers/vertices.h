#pragma once

#include <vector>

#include "engine/element_handler.h"
#include "engine/handlers/vertex.h"
#include "host/zo_ge.h"

// "vertices": collects the points of its "vertex" children, in document
// order, into one contiguous array that the host reads by pointer.
class ElementHandler_vertices final : public ElementHandler {
public:
    // The points are collected in storage that the pass lends to one
    // "vertices" element after the other, so that its capacity carries over
    // and a pass over many polylines seldom allocates for their points.
    explicit ElementHandler_vertices(XmlDrawer& drawer);
    ~ElementHandler_vertices() override;

    ElementHandler* createChild(XmlDrawer& drawer, const char* localName) override;
    void onChildEnd(XmlDrawer& drawer, ElementHandler& child) override;

    const std::vector<ZoGePoint3d>& points() const { return points_; }

private:
    XmlDrawer& drawer_;
    std::vector<ZoGePoint3d> points_;
    // The handler of every "vertex" child, lent to one after the other: a
    // polyline has up to thousands of vertices, and a handler of their own
    // for each cost more than reading their points.
    ElementHandler_vertex vertex_;
};
