// The kit's exported functions: plain types in and out, every exception
// caught here.
#include "inspect/ZoDrawKitPlain.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "inspect/check/check.h"
#include "inspect/check/check_consequences.h"
#include "inspect/check/check_elements.h"
#include "inspect/check/check_schema.h"
#include "inspect/view/ids.h"
#include "inspect/view/layout.h"
#include "inspect/view/pick.h"

namespace zodraw {
// The schema of the library's language (generated from schema/zodraw.rng).
extern const unsigned char kEmbeddedSchema[];
extern const std::size_t kEmbeddedSchemaSize;
}  // namespace zodraw

struct ZoKitChecker {
    zodraw::check::DocPtr schemaDoc;
    zodraw::check::SchemaPtr schema;
    std::unique_ptr<zodraw::check::SchemaModel> model;
    std::unique_ptr<zodraw::check::PatternProbe> probe;
    zodraw::check::Consequences consequences;
    bool library = true;
};

namespace {

using namespace zodraw;

// The library's parser takes a length that fits an int.
constexpr std::size_t kMaxTextBytes = static_cast<std::size_t>(INT32_MAX);

void tell(char* message, std::size_t size, const std::string& text) {
    if (message == nullptr || size == 0) return;
    const std::size_t n = std::min(size - 1, text.size());
    std::memcpy(message, text.data(), n);
    message[n] = '\0';
}

class CallbackSink : public check::ProblemSink {
public:
    CallbackSink(ZoKitProblemFound found, void* context) : found_(found), context_(context) {}
    bool found(const check::Problem& p) override {
        ZoKitProblem plain;
        plain.line = p.line;
        plain.column = p.column;
        plain.warning = p.warning ? 1 : 0;
        plain.path = p.path.c_str();
        plain.id = p.id.c_str();
        plain.element = p.element.c_str();
        plain.attribute = p.attribute.c_str();
        plain.value = p.value.c_str();
        plain.reads = p.reads.c_str();
        plain.message = p.message.c_str();
        if (found_(context_, &plain) != 0) return true;
        stopped = true;
        return false;
    }
    bool stopped = false;

private:
    ZoKitProblemFound found_;
    void* context_;
};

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
    options.haveFitId = view->fitId != nullptr;
    if (view->fitId != nullptr) options.fitId = view->fitId;
    return options;
}

// Lays the drawing out as render would; Ok, or the status after the message.
int layOutView(ZoGiXmlDrawStream& drawable, const DrawOptions& options, Layout& layout, char* message,
               std::size_t size) {
    const std::string notShown = layOut(drawable, options, layout);
    if (!notShown.empty()) {
        tell(message, size, notShown);
        return ZoKitNothingShown;
    }
    const std::string tooLarge = sizeProblem(layout.fit);
    if (!tooLarge.empty()) {
        tell(message, size, tooLarge);
        return ZoKitImageTooLarge;
    }
    return ZoKitOk;
}

}  // namespace

extern "C" {

int ZoKitCreateChecker(const char* schemaText, size_t schemaLength, const char* schemaName, ZoKitChecker** out,
                       char* message, size_t messageSize) {
    if (out == nullptr) return ZoKitBadArgument;
    *out = nullptr;
    try {
        const std::string embedded(reinterpret_cast<const char*>(kEmbeddedSchema), kEmbeddedSchemaSize);
        const std::string text = schemaText != nullptr ? std::string(schemaText, schemaLength) : embedded;
        auto checker = std::make_unique<ZoKitChecker>();
        // The shipped schema file is the library's language, whoever names it.
        checker->library = text == embedded;
        xmlResetLastError();
        checker->schemaDoc.reset(xmlReadMemory(text.data(), static_cast<int>(text.size()),
                                               schemaName != nullptr ? schemaName : "zodraw.rng", nullptr,
                                               XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
        if (!checker->schemaDoc) {
            const xmlError* last = xmlGetLastError();
            tell(message, messageSize,
                 "is not well-formed XML" +
                     (last && last->line > 0 ? " (line " + std::to_string(last->line) + ")" : std::string()));
            return ZoKitSchemaNotXml;
        }
        std::vector<check::Message> errors;
        checker->schema = check::compileSchema(checker->schemaDoc.get(), errors);
        if (!checker->schema) {
            // The compiler's first complaint, where it points at a line of the
            // schema; a document that is no schema at all is told by its element.
            const xmlNode* top = xmlDocGetRootElement(checker->schemaDoc.get());
            const bool rng = top != nullptr && top->ns != nullptr &&
                             std::strcmp(reinterpret_cast<const char*>(top->ns->href), check::kRelaxNgNamespace) == 0;
            std::string why;
            if (!rng)
                why = " (its document element is '" + std::string(top ? reinterpret_cast<const char*>(top->name) : "") +
                      "', not a pattern in the RELAX NG namespace)";
            else if (!errors.empty() && errors.front().line > 0)
                why = " (line " + std::to_string(errors.front().line) + ": " + errors.front().text + ")";
            tell(message, messageSize, "is not a RELAX NG schema the validator can use" + why);
            return ZoKitSchemaNotRelaxNg;
        }
        checker->model = std::make_unique<check::SchemaModel>(checker->schemaDoc.get());
        checker->probe = std::make_unique<check::PatternProbe>(checker->schemaDoc.get());
        *out = checker.release();
        return ZoKitOk;
    } catch (const std::bad_alloc&) {
        tell(message, messageSize, "ran out of memory");
        return ZoKitNoMemory;
    } catch (...) {
        tell(message, messageSize, "could not be read");
        return ZoKitNoMemory;
    }
}

void ZoKitDestroyChecker(ZoKitChecker* checker) { delete checker; }

int ZoKitCheck(ZoKitChecker* checker, const char* text, size_t length, ZoKitProblemFound found, void* context) {
    if (checker == nullptr || found == nullptr || (text == nullptr && length > 0)) return ZoKitBadArgument;
    if (length > kMaxTextBytes) return ZoKitTextTooLarge;
    try {
        const check::Language language{*checker->model, *checker->probe, checker->library, &checker->consequences};
        checker->consequences.newFile();
        CallbackSink sink(found, context);
        check::checkDocument(language, check::readAsLibrary(std::string(text == nullptr ? "" : text, length)), sink);
        return sink.stopped ? ZoKitStopped : ZoKitOk;
    } catch (...) {
        return ZoKitNoMemory;
    }
}

int ZoKitLayOut(ZoGiXmlDrawStream* drawable, const ZoKitView* view, int64_t* width, int64_t* height, char* message,
                size_t messageSize) {
    if (drawable == nullptr) return ZoKitBadArgument;
    try {
        Layout layout;
        const int status = layOutView(*drawable, drawOptions(view), layout, message, messageSize);
        if (width != nullptr) *width = layout.fit.width;
        if (height != nullptr) *height = layout.fit.height;
        return status;
    } catch (...) {
        return ZoKitNoMemory;
    }
}

int ZoKitPick(ZoGiXmlDrawStream* drawable, const ZoKitView* view, int64_t x, int64_t y, int64_t aperture,
              ZoKitIdFound found, void* context, char* message, size_t messageSize) {
    if (drawable == nullptr || found == nullptr || x < 0 || y < 0 || aperture < 0) return ZoKitBadArgument;
    try {
        const DrawOptions options = drawOptions(view);
        Layout layout;
        const int status = layOutView(*drawable, options, layout, message, messageSize);
        if (status != ZoKitOk) return status;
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
        for (const std::string& id : ids)
            if (found(context, id.c_str()) == 0) return ZoKitStopped;
        return ZoKitOk;
    } catch (...) {
        return ZoKitNoMemory;
    }
}

int ZoKitIds(ZoGiXmlDrawStream* drawable, const ZoKitView* view, ZoKitIdPlaceFound found, void* context,
             int64_t* width, int64_t* height, char* message, size_t messageSize) {
    if (drawable == nullptr || found == nullptr) return ZoKitBadArgument;
    try {
        const DrawOptions options = drawOptions(view);
        Layout layout;
        const int status = layOutView(*drawable, options, layout, message, messageSize);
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
            plain.id = place.id.c_str();
            plain.haveWorld = place.world.have ? 1 : 0;
            for (int i = 0; i < 3; ++i) plain.worldLow[i] = place.world.low[i], plain.worldHigh[i] = place.world.high[i];
            plain.havePixels = place.pixels.have ? 1 : 0;
            plain.left = place.pixels.left, plain.top = place.pixels.top;
            plain.right = place.pixels.right, plain.bottom = place.pixels.bottom;
            if (found(context, &plain) == 0) return ZoKitStopped;
        }
        return ZoKitOk;
    } catch (...) {
        return ZoKitNoMemory;
    }
}

}  // extern "C"
