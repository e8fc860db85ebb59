#pragma once

#include <cstdint>

#include "engine/element_handler.h"

// Common part of the elements that push host-built transforms at their start
// ("positionTransform", "scaleTransform", "rotateTransform"): "graphics"
// children are drawn only while something was pushed, and every push is
// popped at the element's end.
class PushedTransformHandler : public ElementHandler {
public:
    void onEnd(XmlDrawer& drawer) override;
    ElementHandler* createChild(XmlDrawer& drawer, const char* localName) override;

protected:
    // Number of transforms this element's start pushed.
    std::int32_t pushCount = 0;
};
