#pragma once

#include "engine/handlers/pushed_transform.h"

// "scaleTransform": a host scale transform of kind "type" with "extents".
class ElementHandler_scaleTransform : public PushedTransformHandler {
public:
    void onStart(XmlDrawer& drawer, const AttributeList& attributes) override;
};
