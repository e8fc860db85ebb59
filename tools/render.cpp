#include "tools/render.h"

#include "tools/commands.h"

namespace zodraw {

namespace {
// Larger sides are refused by the size check anyway; this only keeps the
// arithmetic of fitting in range.
constexpr long kMaxRequestedSide = 1000000000L;

// Draws the document once to measure it and fits it to the requested size.
Layout layOut(ZoGiXmlDrawStream& drawable, const DrawOptions& options) {
    DidazOD::setIs3DView(options.threeDimensional);
    const ScreenMap projection = worldProjection(options.threeDimensional);

    // Measure at one pixel per world unit; behaviours that depend on the
    // image's size see the requested size (or the default width).
    View unit;
    unit.projection = projection;
    unit.width = options.size.width > 0 ? options.size.width : kDefaultWidth;
    unit.height = options.size.height > 0 ? options.size.height : unit.width;
    BoundsCanvas bounds;
    ReferenceHost host(unit, bounds, options.viewportDraw);
    host.draw(drawable);

    Layout layout;
    layout.primitives = host.primitiveCount();
    layout.fit = fitView(bounds, projection, options.size);
    return layout;
}

// Empty when cairo can draw an image of this size, else the message.
std::string sizeProblem(const Fit& fit) {
    if (fit.width <= kMaxCairoSide && fit.height <= kMaxCairoSide) return "";
    return "the image would be " + std::to_string(fit.width) + " x " + std::to_string(fit.height) +
           " pixels, but cairo draws at most " + std::to_string(kMaxCairoSide) +
           " pixels a side; choose a smaller --width or --height";
}

}  // namespace

std::vector<OptionDef> drawOptionDefs() {
    return {{'w', "width", true}, {'h', "height", true}, {0, "3d", false}, {0, "viewport", false}};
}

bool readDrawOptions(const ParsedOptions& parsed, DrawOptions& options, std::string& error) {
    const char* sides[2] = {"width", "height"};
    int* targets[2] = {&options.size.width, &options.size.height};
    for (int i = 0; i < 2; ++i) {
        if (!parsed.has(sides[i])) continue;
        long value = 0;
        if (!parsePositive(parsed.get(sides[i]), kMaxRequestedSide, value)) {
            error = std::string("--") + sides[i] + " takes a whole number of pixels from 1 up, not '" +
                    parsed.get(sides[i]) + "'";
            return false;
        }
        *targets[i] = static_cast<int>(value);
    }
    options.threeDimensional = parsed.has("3d");
    options.viewportDraw = parsed.has("viewport");
    return true;
}

int loadAndLayOut(const std::string& command, const std::string& input, const DrawOptions& options,
                  ZoGiXmlDrawStream& drawable, Layout& layout) {
    std::string document;
    if (!readInput(input, document)) return failure("cannot read '" + input + "'");
    drawable.setXmlString(document.c_str());
    layout = layOut(drawable, options);
    const std::string tooLarge = sizeProblem(layout.fit);
    if (!tooLarge.empty()) return failure(command + ": " + tooLarge);
    return kCommandGoesOn;
}

}  // namespace zodraw
