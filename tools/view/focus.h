// render --highlight and --only: a canvas in front of another that fades,
// or leaves out, everything drawn under any marker not in focus.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "inspect/view/reference_host.h"

namespace zodraw {

// How far faded colours go towards white: far enough that the highlighted
// id stands out, not so far that the rest cannot be made out.
constexpr double kFadeTowardsWhite = 0.8;
// The opacity of faded images.
constexpr double kFadedImageOpacity = 0.2;

class FocusCanvas : public Canvas {
public:
    enum class Others { Faded, LeftOut };

    // markers: those drawn with the id in focus.
    FocusCanvas(Canvas& inner, std::set<std::int64_t> markers, Others others)
        : inner_(inner), markers_(std::move(markers)), others_(others) {}

    void polyline(const std::vector<Vec2>& points, bool closed, bool filled, const Style& style,
                  const Placement& placement) override {
        if (const Style* s = styled(style)) inner_.polyline(points, closed, filled, *s, placement);
    }
    void ellipse(Vec2 centre, Vec2 u, Vec2 v, bool filled, const Style& style, const Placement& placement) override {
        if (const Style* s = styled(style)) inner_.ellipse(centre, u, v, filled, *s, placement);
    }
    void image(const ZoGiPixelImage& image, Vec2 topLeft, Vec2 column, Vec2 row, const Style& style,
               const Placement& placement) override {
        if (const Style* s = styled(style)) inner_.image(image, topLeft, column, row, *s, placement);
    }

    // How many primitives were drawn with a marker in focus.
    long inFocus() const { return inFocus_; }

private:
    // The style to draw with, or null to leave the primitive out.
    const Style* styled(const Style& style) {
        if (markers_.count(style.marker)) {
            ++inFocus_;
            return &style;
        }
        if (others_ == Others::LeftOut) return nullptr;
        faded_ = style;
        auto fade = [](std::uint8_t c) {
            return static_cast<std::uint8_t>(c + (255 - c) * kFadeTowardsWhite + 0.5);
        };
        faded_.red = fade(style.red), faded_.green = fade(style.green), faded_.blue = fade(style.blue);
        faded_.opacity = kFadedImageOpacity;
        return &faded_;
    }

    Canvas& inner_;
    std::set<std::int64_t> markers_;
    Others others_;
    Style faded_;
    long inFocus_ = 0;
};

}  // namespace zodraw
