// What pick answers: the ids painted in a box of pixels around a point of
// the image that render draws.
#pragma once

#include <string>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "inspect/view/layout.h"

namespace zodraw {

// Draws the laid-out document over the pixels up to aperture away from
// (x, y) and fills ids with every id painted there, topmost (drawn last)
// first, each once. False when cairo cannot draw the box. The draw is the
// document's last, so the marker-to-id table describes it.
bool idsPaintedAround(ZoGiXmlDrawStream& drawable, const Layout& layout, const DrawOptions& options, long x, long y,
                      long aperture, std::vector<std::string>& ids);

}  // namespace zodraw
