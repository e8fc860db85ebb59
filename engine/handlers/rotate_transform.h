#pragma once

#include "engine/handlers/pushed_transform.h"

// "rotateTransform": a host orientation transform of kind "type", then,
// unless "angle" is about zero, a rotation by "angle" about "zAxis" through
// the origin.
class ElementHandler_rotateTransform : public PushedTransformHandler {
public:
    void onStart(XmlDrawer& drawer, const AttributeList& attributes) override;
};
