#pragma once

#include <cstdint>

#include "engine/element_handler.h"

// "transform": pushes the matrix of each complete "matrix" child when that
// child ends; "graphics" children draw under it. Every push is popped at the
// element's end.
class ElementHandler_matrix3d;

class ElementHandler_transform : public ElementHandler {
public:
    void onEnd(XmlDrawer& drawer) override;
    ElementHandler* createChild(XmlDrawer& drawer, const char* localName) override;
    void onChildEnd(XmlDrawer& drawer, ElementHandler& child) override;

private:
    // Whether the last "matrix" child to end was complete, and so pushed.
    bool applied = false;
    // Matrices pushed so far; more than one only with several "matrix" children.
    std::int32_t pushCount = 0;
    // The "matrix" child open now, as createChild made it.
    ElementHandler_matrix3d* openMatrix_ = nullptr;
};
