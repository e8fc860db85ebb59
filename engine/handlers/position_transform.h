#pragma once

#include "engine/handlers/pushed_transform.h"

// "positionTransform": a host position transform of kind "type" with "offset".
class ElementHandler_positionTransform : public PushedTransformHandler {
public:
    void onStart(XmlDrawer& drawer, const AttributeList& attributes) override;
};
