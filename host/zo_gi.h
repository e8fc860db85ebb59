// Graphics interface of the stand-in host: the drawable base class, the draw
// contexts with their geometry sink and entity traits, and the pixel image.
#pragma once

#include <cstdint>

#include "host/zo_cm.h"
#include "host/zo_db.h"
#include "host/zo_ge.h"
#include "host/zo_host_api.h"
#include "host/zo_rx.h"

// A 32-bit image: blue, green, red, alpha bytes per pixel, rows from the top.
class ZOHOST_API ZoGiPixelImage {
public:
    ZoGiPixelImage() = default;
    ZoGiPixelImage(std::uint32_t* pixels, std::int32_t width, std::int32_t height)
        : pixels_(pixels), width_(width), height_(height) {}

    std::uint32_t* pixels() const { return pixels_; }
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    void set(std::uint32_t* pixels, std::int32_t width, std::int32_t height) {
        pixels_ = pixels;
        width_ = width;
        height_ = height;
    }

private:
    std::uint32_t* pixels_ = nullptr;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};

// The behaviour codes of the push calls below: where a position transform
// puts its origin, what a scale transform's units are, which axes an
// orientation transform sets up. The host gives them their meaning.
namespace ZoGiBehaviour {
enum Position : std::int32_t {
    kPositionWorld = 0,
    kPositionViewport = 1,
    kPositionScreen = 2,
    kPositionScreenLocalOrigin = 3,
    kPositionWorldWithScreenOffset = 4,
};
enum Scale : std::int32_t {
    kScaleWorld = 0,
    kScaleViewport = 1,
    kScaleScreen = 2,
    kScaleViewportLocalOrigin = 3,
    kScaleScreenLocalOrigin = 4,
};
enum Orientation : std::int32_t {
    kOrientationWorld = 0,
    kOrientationScreen = 1,
    kOrientationZAxis = 2,
};
}  // namespace ZoGiBehaviour

// Every push stays in force until a popTransform, which undoes the latest push.
class ZOHOST_API ZoGiGeometrySink {
public:
    virtual ~ZoGiGeometrySink();

    virtual bool pushMatrixTransform(const ZoGeMatrix3d& matrix) = 0;
    virtual ZoGeMatrix3d pushPositionTransform(std::int32_t behaviour, const ZoGePoint3d& offset) = 0;
    virtual ZoGeMatrix3d pushScaleTransform(std::int32_t behaviour, const ZoGePoint3d& extents) = 0;
    virtual ZoGeMatrix3d pushScaleTransform2d(std::int32_t behaviour, double width, double height) = 0;
    virtual ZoGeMatrix3d pushOrientationTransform(std::int32_t behaviour) = 0;
    virtual bool popTransform() = 0;

    virtual bool drawPolyline(std::int32_t count, const ZoGePoint3d* points,
                              const ZoGeVector3d* normal, std::int64_t subentityMarker) = 0;
    virtual bool drawPolygon(std::int32_t count, const ZoGePoint3d* points) = 0;
    virtual bool drawCircle(const ZoGePoint3d& centre, double radius, const ZoGeVector3d& normal) = 0;
    virtual bool drawImage(const ZoGiPixelImage& image, const ZoGePoint3d& origin,
                           const ZoGeVector3d& uDirection, const ZoGeVector3d& vDirection,
                           std::int32_t mode) = 0;
};

// Settings that apply to what is drawn next.
class ZOHOST_API ZoGiEntityTraits : public ZoRxObject {
public:
    static ZoRxClass* desc();
    ZoRxClass* isA() const override;

    virtual ZoCmEntityColor currentColor() const = 0;
    virtual void applyColor(const ZoCmEntityColor& color) = 0;
    virtual std::int32_t currentLineWeight() const = 0;
    virtual void applyLineWeight(std::int32_t weight) = 0;
    virtual std::int32_t currentFill() const = 0;
    virtual void applyFill(std::int32_t mode) = 0;
    virtual void applyMarker(std::int64_t marker) = 0;
};

// Traits of a whole drawable; only these carry a line type.
class ZOHOST_API ZoGiDrawableTraits : public ZoGiEntityTraits {
public:
    static ZoRxClass* desc();
    ZoRxClass* isA() const override;

    virtual std::int32_t currentLineType() const = 0;
    virtual void applyLineType(std::int32_t code) = 0;
};

// What world and viewport draws have in common.
class ZOHOST_API ZoGiCommonDraw : public ZoRxObject {
public:
    static ZoRxClass* desc();
    ZoRxClass* isA() const override;

    virtual ZoGiEntityTraits* currentTraits() const = 0;
};

class ZOHOST_API ZoGiWorldDraw : public ZoGiCommonDraw {
public:
    static ZoRxClass* desc();
    ZoRxClass* isA() const override;

    virtual ZoGiGeometrySink* geometrySink() const = 0;
};

class ZOHOST_API ZoGiViewportDraw : public ZoGiCommonDraw {
public:
    static ZoRxClass* desc();
    ZoRxClass* isA() const override;

    virtual ZoGiGeometrySink* geometrySink() const = 0;
};

// Opaque host object that a drawable may carry; this stand-in only stores it.
class ZoGiDrawStream;

// Base of everything the host can draw. The public entry points call the
// protected ones that a drawable overrides.
class ZOHOST_API ZoGiDrawable : public ZoRxObject {
public:
    ZoGiDrawable();
    ZoGiDrawable(const ZoGiDrawable& other);
    ZoGiDrawable& operator=(const ZoGiDrawable& other);
    ~ZoGiDrawable() override;

    static ZoRxClass* desc();
    ZoRxClass* isA() const override;

    virtual std::uint32_t setAttributes(ZoGiDrawableTraits* traits);
    virtual bool worldDraw(ZoGiWorldDraw* worldDraw);
    virtual void viewportDraw(ZoGiViewportDraw* viewportDraw);
    virtual std::uint32_t viewportDrawLogicalFlags(ZoGiViewportDraw* viewportDraw);
    virtual bool isPersistent() const = 0;
    virtual ZoDbObjectId id() const = 0;
    virtual std::int32_t drawableKind() const;
    virtual bool hasBounds() const;
    virtual bool isCachedByHost() const;
    virtual void setDrawStream(ZoGiDrawStream* stream);
    virtual ZoGiDrawStream* drawStream() const;

protected:
    virtual std::uint32_t subSetAttributes(ZoGiDrawableTraits* traits) = 0;
    virtual bool subWorldDraw(ZoGiWorldDraw* worldDraw) = 0;
    virtual void subViewportDraw(ZoGiViewportDraw* viewportDraw) = 0;
    virtual std::uint32_t subViewportDrawLogicalFlags(ZoGiViewportDraw* viewportDraw) = 0;

private:
    ZoGiDrawStream* drawStream_ = nullptr;
};

namespace DidazOD {
// Whether the current view is a 3D view.
ZOHOST_API bool is3DView();
// Stand-in only: lets tests and tools choose the answer of is3DView().
ZOHOST_API void setIs3DView(bool value);
}  // namespace DidazOD
