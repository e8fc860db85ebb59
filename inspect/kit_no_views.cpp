// pick and ids in a kit built without cairo, which they draw with: each
// says so, and check (kit_surface.cpp) is the kit.
#include "inspect/ZoDrawKitPlain.h"
#include "inspect/kit_message.h"

namespace {

int noViews(char* message, size_t messageSize) {
    zodraw::kit::tell(message, messageSize, "this test kit was built without cairo: it has check, not pick or ids");
    return ZoKitNoViews;
}

}  // namespace

extern "C" {

int ZoKitHasViews(void) { return 0; }

int ZoKitLayOut(ZoGiXmlDrawStream*, const ZoKitView*, int64_t*, int64_t*, char* message, size_t messageSize) {
    return noViews(message, messageSize);
}

int ZoKitPick(ZoGiXmlDrawStream*, const ZoKitView*, int64_t, int64_t, int64_t, ZoKitIdFound, void*, char* message,
              size_t messageSize) {
    return noViews(message, messageSize);
}

int ZoKitIds(ZoGiXmlDrawStream*, const ZoKitView*, ZoKitIdPlaceFound, void*, int64_t*, int64_t*, char* message,
             size_t messageSize) {
    return noViews(message, messageSize);
}

}  // extern "C"
