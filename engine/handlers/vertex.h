#pragma once

#include "engine/handlers/point_text.h"

// "vertex": one point of a polyline, written as the element's text. Its
// "vertices" parent keeps one and lends it to each "vertex" child in turn.
class ElementHandler_vertex final : public PointTextHandler {
public:
    // Provided, so that creating a handler does not first zero-fill the
    // text buffer that the handler fills itself.
    ElementHandler_vertex() {}
};
