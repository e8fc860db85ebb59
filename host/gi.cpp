/*
 * Supplies the host side of drawing: class descriptors for the drawing interfaces, colour packing,
 * the drawable's public entry points and a process-wide 3D view switch. Callers use the public
 * drawable calls, which hand straight over to the matching sub-methods where a derived class does
 * its work. Descriptors come from the registry by class name.
 */
#include <atomic>

#include "host/zo_cm.h"
#include "host/zo_db.h"
#include "host/zo_gi.h"

ZoRxClass* zoHostClass(const wchar_t* name);  // rx.cpp

// The class name is turned into a wide string and must match a name in the registry exactly. The
// lookup runs once per class and its result is kept, so a descriptor entered later under the same
// name is not picked up here.
#define ZO_HOST_CLASS_MEMBERS(Class)                      \
    ZoRxClass* Class::desc() {                            \
        static ZoRxClass* cls = zoHostClass(L"" #Class);  \
        return cls;                                       \
    }                                                     \
    ZoRxClass* Class::isA() const { return desc(); }

ZO_HOST_CLASS_MEMBERS(ZoGiEntityTraits)
ZO_HOST_CLASS_MEMBERS(ZoGiDrawableTraits)
ZO_HOST_CLASS_MEMBERS(ZoGiCommonDraw)
ZO_HOST_CLASS_MEMBERS(ZoGiWorldDraw)
ZO_HOST_CLASS_MEMBERS(ZoGiViewportDraw)
ZO_HOST_CLASS_MEMBERS(ZoGiDrawable)

const ZoDbObjectId ZoDbObjectId::kNull;

// Packs the colour method into the top byte, then red, green and blue; (1, 2, 3) leaves 0x010203
// in the low 24 bits. The channels are widened before shifting so that no shift happens in signed
// int.
int ZoCmEntityColor::setRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    value_ = (std::uint32_t{kByColor} << 24) | (std::uint32_t{red} << 16) |
             (std::uint32_t{green} << 8) | blue;
    return 0;
}

ZoGiGeometrySink::~ZoGiGeometrySink() = default;

ZoGiDrawable::ZoGiDrawable() = default;
// The copy refers to the same draw stream as the original; the stream itself is not duplicated.
ZoGiDrawable::ZoGiDrawable(const ZoGiDrawable& other) : ZoRxObject(other), drawStream_(other.drawStream_) {}
ZoGiDrawable& ZoGiDrawable::operator=(const ZoGiDrawable& other) {
    drawStream_ = other.drawStream_;
    return *this;
}
ZoGiDrawable::~ZoGiDrawable() = default;

std::uint32_t ZoGiDrawable::setAttributes(ZoGiDrawableTraits* traits) { return subSetAttributes(traits); }
bool ZoGiDrawable::worldDraw(ZoGiWorldDraw* worldDraw) { return subWorldDraw(worldDraw); }
void ZoGiDrawable::viewportDraw(ZoGiViewportDraw* viewportDraw) { subViewportDraw(viewportDraw); }
std::uint32_t ZoGiDrawable::viewportDrawLogicalFlags(ZoGiViewportDraw* viewportDraw) {
    return subViewportDrawLogicalFlags(viewportDraw);
}
std::int32_t ZoGiDrawable::drawableKind() const { return 0; }
bool ZoGiDrawable::hasBounds() const { return false; }
bool ZoGiDrawable::isCachedByHost() const { return false; }
void ZoGiDrawable::setDrawStream(ZoGiDrawStream* stream) { drawStream_ = stream; }
ZoGiDrawStream* ZoGiDrawable::drawStream() const { return drawStream_; }

namespace {
// One flag serves all threads, so whoever switches it on for a draw must switch it back. Relaxed
// access keeps the flag itself whole but orders no other data between threads.
std::atomic<bool> g_is3DView{false};
}

namespace DidazOD {
bool is3DView() { return g_is3DView.load(std::memory_order_relaxed); }
void setIs3DView(bool value) { g_is3DView.store(value, std::memory_order_relaxed); }
}  // namespace DidazOD
