// ZoDrawStream: a drawable whose whole appearance is a small XML document,
// and the Base64 and bitmap encoding helpers that build such documents.
#pragma once

#include <cstdint>

#include "host/zo_gi.h"
#include "host/zo_windows.h"
#include "platform/export.h"

#define ZODRAWSTREAM_VERSION_MAJOR 1
#define ZODRAWSTREAM_VERSION_MINOR 0
#define ZODRAWSTREAM_VERSION_PATCH 0
#define ZODRAWSTREAM_VERSION_STRING "1.0.0"

class ZoGiXmlDrawStreamImp;

// A drawable whose whole appearance is the XML document it holds. Callers own
// it (create it, store a text, hand it to the host, delete it once the host
// no longer draws it); every draw streams the stored text afresh, skips what
// it cannot read, reports success and throws nothing.
//
// Threads: the library starts no threads and takes no locks on the draw
// path; it runs on the thread that calls it. A drawable and all its copies
// share one implementation object (its text, marker-to-id table and cursor
// type), and calls on drawables that share one must not overlap: draws,
// setters, lookups and copies alike. Drawing two copies of one drawable on
// two threads at once is such an overlap and may corrupt the heap. Drawables
// that do not share an implementation object are independent: they may be
// drawn on different threads at the same time, and then draw in parallel
// without waiting for one another.
//
// What a draw keeps for the next: a draw needs a parser context, storage for
// its element handlers and two small stacks. They are kept between draws in
// a process-wide cache of at most kCachedPassStorages sets, taken and handed
// back by atomic exchange (nothing is kept per thread, so threads may come
// and go freely). A set that a document made grow past the kMaxKept...
// bounds (names and attributes its parser met, handler storage, stack
// entries, polyline points) is freed after its draw instead. Texts of up to
// kMaxPushedTextBytes are pushed whole into a kept context; longer ones (and
// EBCDIC texts, and texts whose XML declaration runs past
// kMaxPushedDeclarationBytes, which pushing would read otherwise) are parsed
// with a fresh context, as libxml2 parses memory by itself: a text draws the
// same either way. The cache is freed when the library is unloaded. Between
// draws a drawable keeps its text and its cursor type (each with at most
// kMaxKeptTextSlackBytes of unused room: storing a shorter text, or null,
// gives the rest back) and its ids (their bytes, a 4-byte position each and
// at most kMaxIdTableSlackBytes of unused room), nothing else. The numbers
// and their reasons are in the library's platform/cache_tuning.h (and
// docs/host-code.md).
// libxml2 keeps a small state of its own for each thread that parsed, until
// that thread ends; where libxml2 is a shared library of its own, it stays
// loaded once a draw has run, so that threads may outlive this library.
//
// Texts returned by xmlString, getCursorType and getIdNameByGsMarker are not
// copies: they point into the implementation object and stay valid until the
// member they point into changes, through this drawable or any drawable that
// shares it (see each member), and at the latest until the last drawable
// sharing it is destroyed. Copy a text that is needed for longer.
//
// Numbers: a draw reads numbers exactly as the GNU C library's sscanf does,
// on every platform, as long as the C locale's decimal point is "." and the
// rounding mode is round-to-nearest; otherwise by the platform's own sscanf.
// The locale and the rounding mode are looked at once, when the draw begins:
// a host that changes either from inside its own draw callbacks is not
// supported.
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

    // Stores the bytes of text up to its first zero byte; nothing is parsed or
    // drawn here, and the marker-to-id table is left as it is. text may point
    // into the current text (the pointer xmlString returned, say). A text
    // that cannot be stored leaves the drawable holding the empty text, never
    // the previous one: null, a text longer than 2,147,483,647 bytes (its
    // length is handed on as a 32-bit integer), or a copy for which memory
    // runs out.
    void setXmlString(const char* text);
    // The stored text, zero-terminated, never null (empty when none was
    // stored). Valid until the next setXmlString.
    const char* xmlString() const;
    // The length of the stored text in bytes.
    std::int32_t xmlStringLength() const;

    // Stores the cursor type as setXmlString stores a text (and the empty
    // text where that stores it).
    void setCursorType(const char* cursorType);
    // The cursor type: the last one stored, or the "cursor" attribute of the
    // "drawable" element of the last pass over a document that has one (the
    // empty text when it has no such attribute). Never null. Valid until the
    // next setCursorType, or the next draw of a document with a "drawable"
    // element.
    const char* getCursorType() const;

    // The id text of the "graphics" element that the last draw drew under
    // marker, or null when there is none (marker 0 and negative markers
    // included). Valid until the next draw begins: every draw empties the
    // table first, whatever text it then draws.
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

// Encoding helpers for building documents. Each returns a new buffer, never
// null, that belongs to the caller: it is allocated with new[] inside the
// library, so release it with delete[] from code that uses the same C++
// runtime as the library, or with ZoFreeBuffer (below) from any code. Like
// new[], they throw std::bad_alloc when memory for the buffer runs out. They
// keep no state between calls and may run on several threads at once.

// Decodes the textLength bytes at text (no terminating zero needed),
// skipping every byte outside the Base64 alphabet, "=" and line breaks
// included. Returns a zero-filled buffer of textLength bytes whose first
// decodedLength bytes are the data.
ZODRAW_API unsigned char* ZoDecodeBase64ToBinary(const char* text, std::uint64_t textLength,
                                                 std::uint64_t& decodedLength);

// Encodes data as Base64 in lines of 72 characters, each ended by a line feed,
// plus a final line feed: the text of an "image" element when data is a PNG
// file. Returns a zero-terminated buffer.
ZODRAW_API char* ZoEncodeBinaryToBase64(const unsigned char* data, std::uint64_t dataLength);

// Encodes a packed device-independent bitmap (its 40-byte header, biClrUsed
// colours and biSizeImage bytes of bits in one block) as the Base64 text of a
// bitmap file, in the lines ZoEncodeBinaryToBase64 writes. The text is for the
// caller's own use: an "image" element takes PNG files only (it draws a
// bitmap file as an opaque black image, and `zodraw check` reports it).
// Returns a zero-terminated buffer; the empty text for null or for a bitmap
// whose file would not fit the format's 32-bit sizes.
ZODRAW_API char* ZoEncodeBitmap(const BITMAPINFO* bitmapInfo);

// Releases a buffer returned by the three functions above with the library's
// own delete[] (safe across C runtimes, unlike a caller's delete[]); null is ignored.
ZODRAW_API void ZoFreeBuffer(void* buffer);

// The version of the loaded library, which may differ from the header's
// ZODRAWSTREAM_VERSION_* a caller was compiled with: "1.0.0" and its numbers.
struct ZoDrawStreamVersionNumbers {
    std::int32_t major;
    std::int32_t minor;
    std::int32_t patch;
};
ZODRAW_API const char* ZoDrawStreamVersionText();
ZODRAW_API ZoDrawStreamVersionNumbers ZoDrawStreamVersion();
