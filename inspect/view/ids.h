// What ids answers: every id of a drawing with its marker, the box of its
// geometry in world coordinates and the box of the pixels that render paints
// with it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "inspect/view/layout.h"

namespace zodraw {

struct WorldBox {
    bool have = false;
    double low[3] = {0, 0, 0}, high[3] = {0, 0, 0};

    void add(int axis, double low_, double high_) {
        low[axis] = std::min(low[axis], low_);
        high[axis] = std::max(high[axis], high_);
    }
};

struct PixelBox {
    bool have = false;
    int left = 0, top = 0, right = 0, bottom = 0;

    void add(int x, int y) {
        if (!have) {
            left = right = x;
            top = bottom = y;
            have = true;
            return;
        }
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
};

struct IdPlace {
    std::int64_t marker = 0;
    std::string id;
    WorldBox world;
    PixelBox pixels;
};

// Fills places with every id of the laid-out drawing, in marker order. False
// when cairo cannot draw the image. The draw is the document's last, so the
// marker-to-id table describes it.
bool idPlaces(ZoGiXmlDrawStream& drawable, const Layout& layout, const DrawOptions& options,
              std::vector<IdPlace>& places);

}  // namespace zodraw
