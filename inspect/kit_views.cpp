// The kit's exported pick and ids: plain types in and out, every exception
// caught here.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "inspect/ZoDrawKitPlain.h"
#include "inspect/kit_message.h"
#include "inspect/view/ids.h"
#include "inspect/view/layout.h"
#include "inspect/view/pick.h"

namespace {

using namespace zodraw;
using kit::tell;

// Translates the caller's plain view into the options the drawing code takes; a null view leaves
// the defaults of DrawOptions.
DrawOptions drawOptions(const ZoKitView* view) {
    DrawOptions options;
    if (view == nullptr) return options;
    options.size.width = view->width;
    options.size.height = view->height;
    options.threeDimensional = view->threeDimensional != 0;
    options.viewportDraw = view->viewportDraw != 0;
    options.antialias = view->antialias != 0;
    options.haveRegion = view->haveRegion != 0;
    for (int i = 0; i < 4; ++i) options.region[i] = view->region[i];
    // Whether an id was given is kept apart from its text, because a std::string cannot be
    // assigned from a null pointer.
    options.haveFitId = view->fitId != nullptr;
    if (view->fitId != nullptr) options.fitId = view->fitId;
    return options;
}

// The stand-in host's 3D answer is one per process: a view sets it for its
// draws, and the caller's answer comes back afterwards.
class KeptViewAnswer {
public:
    // Reads the answer before the view changes it. The destructor puts it back on each way out,
    // whether by a return or through a catch.
    KeptViewAnswer() : previous_(DidazOD::is3DView()) {}
    ~KeptViewAnswer() { DidazOD::setIs3DView(previous_); }
    KeptViewAnswer(const KeptViewAnswer&) = delete;
    KeptViewAnswer& operator=(const KeptViewAnswer&) = delete;

private:
    bool previous_;
};

// Lays the drawing out as render would; Ok, or the status after the message.
int layOutView(ZoGiXmlDrawStream& drawable, const DrawOptions& options, Layout& layout, char* message,
               std::size_t size) {
    // layOut and sizeProblem both answer with the reason for failure, so an empty string means
    // success.
    const std::string notShown = layOut(drawable, options, layout);
    if (!notShown.empty()) {
        tell(message, size, notShown);
        return ZoKitNothingShown;
    }
    // The size can be judged only after layOut has worked out the fit.
    const std::string tooLarge = sizeProblem(layout.fit);
    if (!tooLarge.empty()) {
        tell(message, size, tooLarge);
        return ZoKitImageTooLarge;
    }
    return ZoKitOk;
}

}  // namespace

extern "C" {

// kit_no_views.cpp defines the same exported names and answers 0 here, so a kit links one of the
// two and callers can ask which.
int ZoKitHasViews(void) { return 1; }

int ZoKitLayOut(ZoGiXmlDrawStream* drawable, const ZoKitView* view, int64_t* width, int64_t* height, char* message,
                size_t messageSize) {
    if (drawable == nullptr) return ZoKitBadArgument;
    // Stands outside the try block, so it lasts until the function has returned, also when an
    // exception was caught.
    const KeptViewAnswer kept;
    try {
        Layout layout;
        const int status = layOutView(*drawable, drawOptions(view), layout, message, messageSize);
        // Written whatever the status, so that after ZoKitImageTooLarge the caller can still see
        // the size that was refused.
        if (width != nullptr) *width = layout.fit.width;
        if (height != nullptr) *height = layout.fit.height;
        return status;
    } catch (...) {
        return ZoKitNoMemory;
    }
}

// Lays the view out, collects the ids painted around the pixel, then hands them over one by one.
int ZoKitPick(ZoGiXmlDrawStream* drawable, const ZoKitView* view, int64_t x, int64_t y, int64_t aperture,
              ZoKitIdFound found, void* context, char* message, size_t messageSize) {
    if (drawable == nullptr || found == nullptr || x < 0 || y < 0 || aperture < 0) return ZoKitBadArgument;
    const KeptViewAnswer kept;
    try {
        const DrawOptions options = drawOptions(view);
        Layout layout;
        const int status = layOutView(*drawable, options, layout, message, messageSize);
        if (status != ZoKitOk) return status;
        // Pixels count from 0: in an image 800 wide the last valid x is 799. Negative values were
        // turned away at the top.
        if (x >= layout.fit.width || y >= layout.fit.height) {
            tell(message, messageSize,
                 "(" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside the " +
                     std::to_string(layout.fit.width) + " x " + std::to_string(layout.fit.height) + " image");
            return ZoKitOutsideImage;
        }
        // Larger boxes than the largest image say nothing more.
        const long box = static_cast<long>(std::min<int64_t>(aperture, kMaxCairoSide));
        std::vector<std::string> ids;
        if (!idsPaintedAround(*drawable, layout, options, static_cast<long>(x), static_cast<long>(y), box, ids)) {
            tell(message, messageSize, "cairo cannot draw the pick box");
            return ZoKitCannotDraw;
        }
        // The ids are complete before the first callback, so stopping early cuts short only the
        // reporting. The view's 3D answer is still in force while the callbacks run, because kept
        // has not been destroyed yet.
        for (const std::string& id : ids)
            if (found(context, id.c_str()) == 0) return ZoKitStopped;
        // Finding no id at all is also ZoKitOk; the caller sees it by found never being called.
        return ZoKitOk;
    } catch (...) {
        return ZoKitNoMemory;
    }
}

// Reports where each id is drawn, in world and in pixel coordinates, once the whole list has been
// gathered.
int ZoKitIds(ZoGiXmlDrawStream* drawable, const ZoKitView* view, ZoKitIdPlaceFound found, void* context,
             int64_t* width, int64_t* height, char* message, size_t messageSize) {
    if (drawable == nullptr || found == nullptr) return ZoKitBadArgument;
    const KeptViewAnswer kept;
    try {
        const DrawOptions options = drawOptions(view);
        Layout layout;
        const int status = layOutView(*drawable, options, layout, message, messageSize);
        // Set before the status is tested, for the same reason as in ZoKitLayOut.
        if (width != nullptr) *width = layout.fit.width;
        if (height != nullptr) *height = layout.fit.height;
        if (status != ZoKitOk) return status;
        std::vector<IdPlace> places;
        if (!idPlaces(*drawable, layout, options, places)) {
            tell(message, messageSize, "cairo cannot draw the image");
            return ZoKitCannotDraw;
        }
        for (const IdPlace& place : places) {
            ZoKitIdPlace plain{};
            plain.marker = place.marker;
            // Borrowed from places, which goes away on return, so the callback must copy an id it
            // wants to keep.
            plain.id = place.id.c_str();
            // The bounds are copied whether or not there are any; the callback must look at
            // haveWorld and havePixels before it reads them.
            plain.haveWorld = place.world.have ? 1 : 0;
            for (int i = 0; i < 3; ++i) plain.worldLow[i] = place.world.low[i], plain.worldHigh[i] = place.world.high[i];
            plain.havePixels = place.pixels.have ? 1 : 0;
            plain.left = place.pixels.left, plain.top = place.pixels.top;
            plain.right = place.pixels.right, plain.bottom = place.pixels.bottom;
            // As in ZoKitPick, a zero answer stops the listing.
            if (found(context, &plain) == 0) return ZoKitStopped;
        }
        return ZoKitOk;
    } catch (...) {
        return ZoKitNoMemory;
    }
}

}  // extern "C"
