// Uses the installed headers and libraries as host-side code would: a
// drawable drawn on a minimal host, and the encoding functions.
#include <cstdio>
#include <cstring>

#include "drawable/ZoGiXmlDrawStream.h"

namespace {

// A minimal host surface: it counts polylines, reports success for the other drawing calls and
// answers each transform push with a default matrix, keeping no transform stack.
struct CountingSink : ZoGiGeometrySink {
    int polylines = 0;
    bool pushMatrixTransform(const ZoGeMatrix3d&) override { return true; }
    ZoGeMatrix3d pushPositionTransform(std::int32_t, const ZoGePoint3d&) override { return {}; }
    ZoGeMatrix3d pushScaleTransform(std::int32_t, const ZoGePoint3d&) override { return {}; }
    ZoGeMatrix3d pushScaleTransform2d(std::int32_t, double, double) override { return {}; }
    ZoGeMatrix3d pushOrientationTransform(std::int32_t) override { return {}; }
    bool popTransform() override { return true; }
    bool drawPolyline(std::int32_t, const ZoGePoint3d*, const ZoGeVector3d*, std::int64_t) override {
        ++polylines;
        return true;
    }
    bool drawPolygon(std::int32_t, const ZoGePoint3d*) override { return true; }
    bool drawCircle(const ZoGePoint3d&, double, const ZoGeVector3d&) override { return true; }
    bool drawImage(const ZoGiPixelImage&, const ZoGePoint3d&, const ZoGeVector3d&, const ZoGeVector3d&,
                   std::int32_t) override {
        return true;
    }
};

// Colour and marker are stored, so currentColor returns what applyColor last set. Line weight,
// fill and line type always read as 0, and changes to them are dropped.
struct Traits : ZoGiDrawableTraits {
    ZoCmEntityColor color;
    std::int64_t marker = 0;
    ZoCmEntityColor currentColor() const override { return color; }
    void applyColor(const ZoCmEntityColor& c) override { color = c; }
    std::int32_t currentLineWeight() const override { return 0; }
    void applyLineWeight(std::int32_t) override {}
    std::int32_t currentFill() const override { return 0; }
    void applyFill(std::int32_t) override {}
    void applyMarker(std::int64_t m) override { marker = m; }
    std::int32_t currentLineType() const override { return 0; }
    void applyLineType(std::int32_t) override {}
};

struct WorldDraw : ZoGiWorldDraw {
    Traits traits;
    CountingSink sink;
    // The accessors are const yet hand out mutable pointers, hence the casts. Writing through them
    // is valid because main creates its WorldDraw as a non-const object.
    ZoGiEntityTraits* currentTraits() const override { return const_cast<Traits*>(&traits); }
    ZoGiGeometrySink* geometrySink() const override { return const_cast<CountingSink*>(&sink); }
};

// Returns 1 so that main can print the reason and exit with failure in one statement.
int fail(const char* what) {
    std::printf("consumer: %s\n", what);
    return 1;
}

}  // namespace

int main() {
    ZoGiXmlDrawStream drawable;
    // The document has a single id and a single line, so the checks below expect marker 1 and
    // exactly one polyline.
    drawable.setXmlString(
        "<drawable cursor='select'><graphics id='wall:1' color='#FF0000'>"
        "<line start='0,0,0' end='1,0,0'/></graphics></drawable>");
    WorldDraw context;
    if (!drawable.worldDraw(&context)) return fail("world draw failed");
    if (context.sink.polylines != 1) return fail("the line was not drawn");
    // The lookup follows the draw, and the null test must come before strcmp, which cannot take a
    // null pointer.
    const char* id = drawable.getIdNameByGsMarker(1);
    if (id == nullptr || std::strcmp(id, "wall:1") != 0) return fail("marker 1 does not map to the id");
    if (std::strcmp(drawable.getCursorType(), "select") != 0) return fail("cursor type lost");

    // Three bytes without a terminator, so sizeof gives the exact length. They encode to four
    // characters without padding, and the encoder ends the line with a line feed.
    const unsigned char man[] = {'M', 'a', 'n'};
    char* text = ZoEncodeBinaryToBase64(man, sizeof man);
    // The comparison is kept in a flag so that the array can be released before either outcome
    // returns.
    const bool encoded = std::strcmp(text, "TWFu\n") == 0;
    delete[] text;
    if (!encoded) return fail("Base64 encoding differs");

    std::printf("consumer: ok %s\n", ZODRAWSTREAM_VERSION_STRING);
    return 0;
}
