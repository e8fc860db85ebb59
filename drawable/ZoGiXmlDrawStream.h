// ZoDrawStream: a drawable whose whole appearance is a small XML document,
// and the Base64 and bitmap encoding helpers that build such documents.
#pragma once

#include <cstdint>

#include "host/zo_gi.h"
#include "host/zo_windows.h"

#define ZODRAWSTREAM_VERSION_MAJOR 1
#define ZODRAWSTREAM_VERSION_MINOR 0
#define ZODRAWSTREAM_VERSION_PATCH 0
#define ZODRAWSTREAM_VERSION_STRING "1.0.0"

#if defined(_WIN32)
#  if defined(ZODRAW_BUILDING)
#    define ZODRAW_API __declspec(dllexport)
#  elif defined(ZODRAW_STATIC)
#    define ZODRAW_API
#  else
#    define ZODRAW_API __declspec(dllimport)
#  endif
#else
#  define ZODRAW_API __attribute__((visibility("default")))
#endif

class ZoGiXmlDrawStreamImp;

class ZODRAW_API ZoGiXmlDrawStream : public ZoGiDrawable {
public:
    // Runtime class members.
    static ZoRxClass* desc();
    static ZoGiXmlDrawStream* cast(const ZoRxObject* object);
    static void rxInit();
    static ZoRxClass* gpDesc;
    ZoRxClass* isA() const override;

    ZoGiXmlDrawStream();
    // Copies share one implementation object: a change through one is seen through all.
    ZoGiXmlDrawStream(const ZoGiXmlDrawStream& source);
    ZoGiXmlDrawStream& operator=(const ZoGiXmlDrawStream& source);
    ~ZoGiXmlDrawStream() override;

    // Stores the bytes up to the first zero byte; null stores the empty text.
    void setXmlString(const char* text);
    // The stored text, never null.
    const char* xmlString() const;
    std::int32_t xmlStringLength() const;

    void setCursorType(const char* cursorType);
    const char* getCursorType() const;

    // The id text of the graphics element drawn under marker in the last
    // draw, or null when there is none.
    const char* getIdNameByGsMarker(std::int64_t marker) const;

protected:
    bool isPersistent() const override;
    ZoDbObjectId id() const override;
    std::int32_t drawableKind() const override;
    bool hasBounds() const override;
    bool isCachedByHost() const override;

    std::uint32_t subSetAttributes(ZoGiDrawableTraits* traits) override;
    bool subWorldDraw(ZoGiWorldDraw* worldDraw) override;
    void subViewportDraw(ZoGiViewportDraw* viewportDraw) override;
    std::uint32_t subViewportDrawLogicalFlags(ZoGiViewportDraw* viewportDraw) override;

private:
    ZoGiXmlDrawStreamImp* imp_;
};

// Decodes Base64 text, skipping every byte outside the alphabet. Returns a
// zero-filled buffer of textLength bytes (release with delete[]) whose first
// decodedLength bytes are the data.
ZODRAW_API unsigned char* ZoDecodeBase64ToBinary(const char* text, std::uint64_t textLength,
                                                 std::uint64_t& decodedLength);

// Encodes data as Base64 in lines of 72 characters, each ended by a line feed,
// plus a final line feed. Returns a zero-terminated buffer (release with delete[]).
ZODRAW_API char* ZoEncodeBinaryToBase64(const unsigned char* data, std::uint64_t dataLength);

// Encodes a packed device-independent bitmap (header, biClrUsed colours,
// biSizeImage bytes of bits in one block) as the Base64 text of a bitmap file.
// Returns a zero-terminated buffer (release with delete[]).
ZODRAW_API char* ZoEncodeBitmap(const BITMAPINFO* bitmapInfo);

// Releases a buffer returned by the three functions above with the library's
// own delete[] (safe across C runtimes, unlike a caller's delete[]); null is ignored.
ZODRAW_API void ZoFreeBuffer(void* buffer);
