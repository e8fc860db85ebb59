// The test kit's check, pick and ids as the kit's library exports them:
// plain types only (pointers, the drawable's included, sizes, codes,
// callbacks and message buffers), so that a program built with any compiler
// and standard library can call them. Nothing here throws; every answer comes through a callback
// during the call, with texts that stay valid until the callback returns.
// Most callers use the C++ face in "inspect/ZoDrawKit.h", which is header-only.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "drawable/ZoGiXmlDrawStream.h"

#if defined(_WIN32)
#  if defined(ZODRAW_KIT_BUILDING)
#    define ZODRAW_KIT_API __declspec(dllexport)
#  elif defined(ZODRAW_KIT_STATIC)
#    define ZODRAW_KIT_API
#  else
#    define ZODRAW_KIT_API __declspec(dllimport)
#  endif
#else
#  define ZODRAW_KIT_API __attribute__((visibility("default")))
#endif

extern "C" {

// What a call returns.
enum ZoKitStatus {
    ZoKitOk = 0,
    ZoKitStopped = 1,            // a callback returned 0
    ZoKitNoMemory = 2,
    ZoKitSchemaNotXml = 3,       // the schema given to ZoKitCreateChecker
    ZoKitSchemaNotRelaxNg = 4,
    ZoKitTextTooLarge = 5,       // more than the library's parser takes (2 GiB)
    ZoKitNothingShown = 6,       // the view's fitId names no id that draws anything
    ZoKitImageTooLarge = 7,      // the laid-out image is wider or higher than cairo draws
    ZoKitOutsideImage = 8,       // the picked point lies outside the image
    ZoKitCannotDraw = 9,         // cairo could not draw the image or the pick box
    ZoKitBadArgument = 10,       // a null pointer where one is needed
    ZoKitNoViews = 11            // a kit built without cairo: check alone, no pick or ids
};

// One problem that check finds. Texts are UTF-8 ending in a zero byte, ""
// when not told.
typedef struct ZoKitProblem {
    int64_t line;
    int64_t column;         // of an attribute's value, in bytes from 1; 0 when not told
    int32_t warning;        // 1: the library draws it, perhaps not as meant; 0: an error
    const char* path;       // /drawable/graphics[2]/line[1]
    const char* id;         // the nearest enclosing id
    const char* element;    // the element the problem is about
    const char* attribute;  // the attribute
    const char* value;      // the value concerned
    const char* reads;      // what the library makes of the value
    const char* message;
} ZoKitProblem;

// Return nonzero for more, 0 to stop.
typedef int (*ZoKitProblemFound)(void* context, const ZoKitProblem* problem);

typedef struct ZoKitChecker ZoKitChecker;

// A checker for the library's language (schema null), or for another RELAX
// NG schema of schemaLength bytes (whose messages then say only what that
// schema rejects), read from the file schemaName (for what it includes;
// null: none). On failure *checker is null and message (when given)
// holds why, to follow the schema's name ("is not well-formed XML (line
// 3)").
ZODRAW_KIT_API int ZoKitCreateChecker(const char* schema, size_t schemaLength, const char* schemaName,
                                      ZoKitChecker** checker, char* message, size_t messageSize);
ZODRAW_KIT_API void ZoKitDestroyChecker(ZoKitChecker* checker);

// Checks length bytes of a document as zodraw check does, handing each
// problem to found in document order. Ok, Stopped, TextTooLarge or NoMemory.
ZODRAW_KIT_API int ZoKitCheck(ZoKitChecker* checker, const char* text, size_t length, ZoKitProblemFound found,
                              void* context);

// 1 when this kit has pick and ids (it was built with cairo, which they draw
// with), 0 when it has check alone.
ZODRAW_KIT_API int ZoKitHasViews(void);

// How the image is drawn that pick and ids answer about, as zodraw render
// draws it with the same options.
typedef struct ZoKitView {
    int32_t width;             // pixels, 1 to 32767; 0 leaves the side to the drawing
    int32_t height;
    int32_t threeDimensional;  // the host reports a 3D view; the world is drawn isometrically
    int32_t viewportDraw;      // a viewport draw instead of a world draw
    int32_t antialias;         // 1: smooth edges (render's default); 0: whole pixels only
    int32_t haveRegion;        // 1: show region, a world rectangle x0, y0, x1, y1
    double region[4];
    const char* fitId;         // fit the view to this id's geometry; null: the whole drawing
} ZoKitView;

// The size of the image that view gives for the document in drawable.
// Ok, NothingShown, ImageTooLarge; the message says why.
ZODRAW_KIT_API int ZoKitLayOut(ZoGiXmlDrawStream* drawable, const ZoKitView* view, int64_t* width, int64_t* height,
                               char* message, size_t messageSize);

// Return nonzero for more, 0 to stop.
typedef int (*ZoKitIdFound)(void* context, const char* id);

// Every id painted up to aperture pixels away from pixel (x, y) of the image
// (x from the left, y from the top), topmost (drawn last) first, each once.
ZODRAW_KIT_API int ZoKitPick(ZoGiXmlDrawStream* drawable, const ZoKitView* view, int64_t x, int64_t y,
                             int64_t aperture, ZoKitIdFound found, void* context, char* message, size_t messageSize);

// One id of a drawing: where its geometry lies in the world and which pixels
// of the image it paints (inclusive).
typedef struct ZoKitIdPlace {
    int64_t marker;
    const char* id;
    int32_t haveWorld;
    double worldLow[3];
    double worldHigh[3];
    int32_t havePixels;
    int32_t left, top, right, bottom;
} ZoKitIdPlace;

typedef int (*ZoKitIdPlaceFound)(void* context, const ZoKitIdPlace* place);

// Every id of the drawing in marker order; width and height (when given)
// receive the image's size.
ZODRAW_KIT_API int ZoKitIds(ZoGiXmlDrawStream* drawable, const ZoKitView* view, ZoKitIdPlaceFound found,
                            void* context, int64_t* width, int64_t* height, char* message, size_t messageSize);

}  // extern "C"
