// The calls the library exports for the document writer. They take and give
// only pointers, sizes, numbers, codes and fixed buffers, so that a caller
// built with another compiler or standard library than the library's calls
// them safely; writer/ZoDrawDocument.h builds the C++ classes on them, in
// the caller's own code. Use those classes rather than these calls.
//
// Every call that can refuse returns a ZoDrawWriteCode and, on a refusal,
// fills the ZoDrawWriteFailure it is given; nothing it was called on has
// changed then. No call throws.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/zo_ge.h"
#include "platform/export.h"

// The elements under construction, owned by their document.
struct ZoDrawDocumentTree;
struct ZoDrawGraphicsElement;
struct ZoDrawTransformElement;

enum ZoDrawWriteCode : std::int32_t {
    kZoDrawWriteOk = 0,
    kZoDrawWriteRefused = 1,   // the ZoDrawWriteFailure says what and why
    kZoDrawWriteNoMemory = 2,  // memory ran out
};

// Sizes of ZoDrawWriteFailure's texts, their terminating zero included.
enum : std::size_t {
    kZoDrawWriteNameBytes = 32,
    kZoDrawWriteValueBytes = 128,
    kZoDrawWriteMessageBytes = 512,
};

// A refusal: the element that would have carried the value, the attribute
// (empty for the element's text or the element itself), the value, and the
// whole message. valueIsArgument is 1 where the value is the text the call
// was given (an id, a cursor), which the caller has and value does not
// hold; else value holds valueLength bytes as the library wrote them (a
// number, a point, a description such as "3 bytes").
struct ZoDrawWriteFailure {
    char element[kZoDrawWriteNameBytes];
    char attribute[kZoDrawWriteNameBytes];
    std::int32_t valueIsArgument;
    std::uint32_t valueLength;
    char value[kZoDrawWriteValueBytes];
    char message[kZoDrawWriteMessageBytes];
};

// Where an image goes. The image is drawn at its pixel size; xOffset and
// yOffset move its origin, in hundredths of a pixel. uDir and vDir are
// required by the element but do not change the drawing.
struct ZoDrawImagePlacement {
    ZoGePoint3d position;
    double xOffset = 0.0;
    double yOffset = 0.0;
    ZoGeVector3d uDir{1.0, 0.0, 0.0};
    ZoGeVector3d vDir{0.0, 1.0, 0.0};
};

extern "C" {

// A new, empty document; null when memory ran out. Destroying it destroys
// every element obtained from it.
ZODRAW_API ZoDrawDocumentTree* ZoDrawDocumentCreate();
ZODRAW_API void ZoDrawDocumentDestroy(ZoDrawDocumentTree* document);
ZODRAW_API std::int32_t ZoDrawDocumentSetCursor(ZoDrawDocumentTree* document, const char* text, std::size_t length,
                                                ZoDrawWriteFailure* failure);
ZODRAW_API std::int32_t ZoDrawDocumentAddGraphics(ZoDrawDocumentTree* document, ZoDrawGraphicsElement** added,
                                                  ZoDrawWriteFailure* failure);
// The document's text in a new buffer for ZoFreeBuffer: length bytes and a
// terminating zero.
ZODRAW_API std::int32_t ZoDrawDocumentWriteText(const ZoDrawDocumentTree* document, char** text,
                                                std::uint64_t* length, ZoDrawWriteFailure* failure);

ZODRAW_API std::int32_t ZoDrawGraphicsSetId(ZoDrawGraphicsElement* graphics, const char* text, std::size_t length,
                                            ZoDrawWriteFailure* failure);
ZODRAW_API std::int32_t ZoDrawGraphicsSetColor(ZoDrawGraphicsElement* graphics, std::uint8_t red, std::uint8_t green,
                                               std::uint8_t blue, ZoDrawWriteFailure* failure);
// type: a line type's host code.
ZODRAW_API std::int32_t ZoDrawGraphicsSetLineType(ZoDrawGraphicsElement* graphics, std::int32_t type,
                                                  ZoDrawWriteFailure* failure);
ZODRAW_API std::int32_t ZoDrawGraphicsSetLineWeight(ZoDrawGraphicsElement* graphics, std::int32_t weight,
                                                    ZoDrawWriteFailure* failure);
ZODRAW_API std::int32_t ZoDrawGraphicsSetFilled(ZoDrawGraphicsElement* graphics, std::int32_t filled,
                                                ZoDrawWriteFailure* failure);
ZODRAW_API std::int32_t ZoDrawGraphicsAddGraphics(ZoDrawGraphicsElement* graphics, ZoDrawGraphicsElement** added,
                                                  ZoDrawWriteFailure* failure);
ZODRAW_API std::int32_t ZoDrawGraphicsAddLine(ZoDrawGraphicsElement* graphics, const ZoGePoint3d* start,
                                              const ZoGePoint3d* end, ZoDrawWriteFailure* failure);
// closed: 0 for an open polyline, 1 for a polygon.
ZODRAW_API std::int32_t ZoDrawGraphicsAddPolyline(ZoDrawGraphicsElement* graphics, const ZoGePoint3d* points,
                                                  std::size_t count, std::int32_t closed,
                                                  ZoDrawWriteFailure* failure);
ZODRAW_API std::int32_t ZoDrawGraphicsAddCircle(ZoDrawGraphicsElement* graphics, const ZoGePoint3d* center,
                                                double radius, const ZoGeVector3d* normal,
                                                ZoDrawWriteFailure* failure);
ZODRAW_API std::int32_t ZoDrawGraphicsAddImage(ZoDrawGraphicsElement* graphics, const unsigned char* png,
                                               std::size_t size, const ZoDrawImagePlacement* placement,
                                               ZoDrawWriteFailure* failure);
ZODRAW_API std::int32_t ZoDrawGraphicsAddTransform(ZoDrawGraphicsElement* graphics, const ZoGePoint3d* origin,
                                                   const ZoGeVector3d* xAxis, const ZoGeVector3d* yAxis,
                                                   const ZoGeVector3d* zAxis, ZoDrawTransformElement** added,
                                                   ZoDrawWriteFailure* failure);
// type: the host's code of the transform's kind.
ZODRAW_API std::int32_t ZoDrawGraphicsAddPositionTransform(ZoDrawGraphicsElement* graphics, std::int32_t type,
                                                           const ZoGePoint3d* offset, ZoDrawTransformElement** added,
                                                           ZoDrawWriteFailure* failure);
ZODRAW_API std::int32_t ZoDrawGraphicsAddScaleTransform(ZoDrawGraphicsElement* graphics, std::int32_t type,
                                                        const ZoGePoint3d* extents, ZoDrawTransformElement** added,
                                                        ZoDrawWriteFailure* failure);
ZODRAW_API std::int32_t ZoDrawGraphicsAddRotateTransform(ZoDrawGraphicsElement* graphics, std::int32_t type,
                                                         double angle, const ZoGeVector3d* zAxis,
                                                         ZoDrawTransformElement** added,
                                                         ZoDrawWriteFailure* failure);
ZODRAW_API std::int32_t ZoDrawTransformAddGraphics(ZoDrawTransformElement* transform, ZoDrawGraphicsElement** added,
                                                   ZoDrawWriteFailure* failure);

}  // extern "C"
