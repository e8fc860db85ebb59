// The private, shared state of a drawable: its text, its marker-to-id table
// and its cursor type. Drawables copied from one another share one object.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/id_name_table.h"

class ZoGiWorldDraw;
class ZoGiViewportDraw;

class ZoGiXmlDrawStreamImp {
public:
    ZoGiXmlDrawStreamImp() = default;
    ZoGiXmlDrawStreamImp(const ZoGiXmlDrawStreamImp&) = delete;
    ZoGiXmlDrawStreamImp& operator=(const ZoGiXmlDrawStreamImp&) = delete;
    virtual ~ZoGiXmlDrawStreamImp();

    // One drawing pass over xmlText; the world draw always reports success.
    bool drawWorld(ZoGiWorldDraw* worldDraw);
    void drawViewport(ZoGiViewportDraw* viewportDraw);

    // Stores the bytes of text up to its first zero byte; text may point into
    // the member's own current value.
    static void storeText(std::string& member, const char* text);

    // Drawables sharing this object hold one reference each.
    void addReference() { references_.fetch_add(1, std::memory_order_relaxed); }
    // Drops a reference; destroys the object when it was the last one.
    void releaseReference();

    std::string xmlText;
    IdNameTable idNames;
    std::string cursorType;

private:
    std::atomic<int> references_{1};
};
