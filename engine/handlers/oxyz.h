#pragma once

#include <cstdint>

#include "engine/handlers/point_text.h"

// One component of a "matrix": "origin", "xAxis", "yAxis" or "zAxis".
class ElementHandler_oxyz final : public PointTextHandler {
public:
    explicit ElementHandler_oxyz(std::int32_t component) : component_(component) {}

    std::int32_t component() const { return component_; }  // 0 origin, 1 xAxis, 2 yAxis, 3 zAxis

private:
    std::int32_t component_;
};
