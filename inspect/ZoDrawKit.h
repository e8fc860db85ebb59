// check, pick and ids for a plug-in's own tests: what `zodraw check`,
// `zodraw pick` and `zodraw ids` answer, as values. zodraw itself answers
// through these functions, so a test and the tool cannot differ.
//
// Header-only: its types and its exception are compiled in the caller's code
// with the caller's standard library, over the kit library's plain functions
// ("inspect/ZoDrawKitPlain.h"). Installed with the CMake target
// ZoDrawStream::Recording (pkg-config: ZoDrawStreamRecording). For tests and
// debug builds; the library itself stays silent.
#pragma once

#include <cstdint>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "inspect/ZoDrawKitPlain.h"

namespace zodrawkit {

// A call the kit could not answer: code is one of ZoKitStatus; reason() is
// the message without what it is about ("is not well-formed XML (line 3)"
// for a schema).
class Error : public std::runtime_error {
public:
    Error(int code, const std::string& what, const std::string& reason = std::string())
        : std::runtime_error(what), code_(code), reason_(reason.empty() ? what : reason) {}
    int code() const { return code_; }
    const std::string& reason() const { return reason_; }

private:
    int code_;
    std::string reason_;
};

enum class Severity { error, warning };

// One problem check finds; empty texts where nothing is told.
struct Problem {
    long line = 0;
    long column = 0;        // in bytes from 1; 0 when not told
    std::string path;       // /drawable/graphics[2]/line[1]
    std::string id;         // the nearest enclosing id
    std::string element;    // the element the problem is about
    std::string attribute;  // the attribute
    std::string value;      // the value concerned
    std::string reads;      // what the library makes of the value
    std::string message;
    Severity severity = Severity::error;  // warning: the library draws it, perhaps not as meant
};

namespace detail {

inline const char* statusText(int code) {
    switch (code) {
        case ZoKitNoMemory: return "out of memory";
        case ZoKitTextTooLarge: return "the text is larger than the library's parser takes (2 GiB)";
        case ZoKitBadArgument: return "a null drawable or callback";
        case ZoKitNoViews: return "this test kit was built without cairo: it has check, not pick or ids";
        default: return "the kit could not answer";
    }
}

// What a plain callback hands on to C++ code: the callable's context, and
// what it threw, rethrown once the kit has returned rather than thrown
// through the kit's frames.
#if !defined(ZODRAW_KIT_NO_EXCEPTION_PTR)
template <class F>
struct Relay {
    F& f;
    std::exception_ptr thrown = nullptr;

    template <class Arg>
    static int call(void* context, Arg arg) {
        auto* self = static_cast<Relay*>(context);
        try {
            return self->f(arg) ? 1 : 0;
        } catch (...) {
            self->thrown = std::current_exception();
            return 0;
        }
    }
    void rethrow() const {
        if (thrown) std::rethrow_exception(thrown);
    }
};
#else
// For a caller whose standard library takes std::exception_ptr from a DLL
// it cannot ship (libc++ on Microsoft's ABI calls msvcp140.dll for it): what
// the callable threw comes back as std::bad_alloc where it was one, else as
// std::runtime_error with its what().
template <class F>
struct Relay {
    F& f;
    enum class Thrown { nothing, noMemory, other } thrown = Thrown::nothing;
    std::string what{};  // the exception's what(), where it had one

    template <class Arg>
    static int call(void* context, Arg arg) {
        auto* self = static_cast<Relay*>(context);
        try {
            return self->f(arg) ? 1 : 0;
        } catch (const std::bad_alloc&) {
            self->thrown = Thrown::noMemory;
        } catch (const std::exception& e) {
            self->thrown = Thrown::other;
            try {
                self->what = e.what();
            } catch (...) {
                self->thrown = Thrown::noMemory;
            }
        } catch (...) {
            self->thrown = Thrown::other;
        }
        return 0;
    }
    void rethrow() const {
        if (thrown == Thrown::noMemory) throw std::bad_alloc();
        if (thrown == Thrown::other) throw std::runtime_error(what.empty() ? "a callback of the kit failed" : what);
    }
};
#endif

inline Problem problemOf(const ZoKitProblem& p) {
    Problem out;
    out.line = static_cast<long>(p.line);
    out.column = static_cast<long>(p.column);
    out.path = p.path, out.id = p.id, out.element = p.element, out.attribute = p.attribute;
    out.value = p.value, out.reads = p.reads, out.message = p.message;
    out.severity = p.warning ? Severity::warning : Severity::error;
    return out;
}

}  // namespace detail

// Checks documents against the library's language, or against another
// RELAX NG schema. One checker may check many documents, one at a time.
class Checker {
public:
    Checker() { create(nullptr, 0, nullptr); }
    // Throws Error (ZoKitSchemaNotXml, ZoKitSchemaNotRelaxNg) with a message
    // naming schemaName when the schema cannot be used.
    Checker(const std::string& schema, const std::string& schemaName) {
        create(schema.data(), schema.size(), schemaName.c_str());
    }
    ~Checker() { ZoKitDestroyChecker(checker_); }
    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;

    // Hands each problem of text to found (bool found(const Problem&):
    // false for no more), in document order, as it is found. False when
    // found stopped it.
    template <class Found>
    bool each(const std::string& text, Found&& found) {
        auto each = [&found](const ZoKitProblem* p) { return static_cast<bool>(found(detail::problemOf(*p))); };
        using Relay = detail::Relay<decltype(each)>;
        Relay relay{each};
        const int status = ZoKitCheck(checker_, text.data(), text.size(), &Relay::template call<const ZoKitProblem*>, &relay);
        relay.rethrow();
        if (status != ZoKitOk && status != ZoKitStopped) throw Error(status, detail::statusText(status));
        return status == ZoKitOk;
    }

    // Every problem of text, in document order.
    std::vector<Problem> problems(const std::string& text) {
        std::vector<Problem> out;
        each(text, [&out](const Problem& p) {
            out.push_back(p);
            return true;
        });
        return out;
    }

private:
    void create(const char* schema, std::size_t length, const char* name) {
        char message[512] = "";
        const int status = ZoKitCreateChecker(schema, length, name, &checker_, message, sizeof message);
        if (status != ZoKitOk)
            throw Error(status, "the schema '" + std::string(name != nullptr ? name : "zodraw.rng") + "' " + message,
                        message);
    }

    ZoKitChecker* checker_ = nullptr;
};

// Every problem zodraw check finds in text, in document order.
inline std::vector<Problem> check(const std::string& text) { return Checker().problems(text); }

// The image pick and ids answer about: the one zodraw render draws with the
// same options (--width, --height, --3d, --viewport, --antialias, --region,
// --fit-id). The stand-in host's 3D answer is one per process: pick and ids
// set it for their draws and restore it, so they must not run beside other
// draws on other threads.
struct ViewOptions {
    int width = 0;   // pixels, 1 to 32767; 0 leaves the side to the drawing
    int height = 0;
    bool threeDimensional = false;
    bool viewportDraw = false;
    bool antialias = true;
    bool haveRegion = false;
    double region[4] = {0, 0, 0, 0};  // x0, y0, x1, y1 of the world to show
    bool haveFitId = false;
    std::string fitId;  // the id whose geometry the view fits
};

// True when this kit has pick and ids; a kit built without cairo (the
// MSVC-ABI build) has check alone, and its pick and ids throw Error
// (ZoKitNoViews).
inline bool hasViews() { return ZoKitHasViews() != 0; }

struct PickOptions : ViewOptions {
    long aperture = 0;  // every pixel up to this far away in x and in y
};

namespace detail {

inline ZoKitView plainView(const ViewOptions& o) {
    ZoKitView v{};
    v.width = o.width, v.height = o.height;
    v.threeDimensional = o.threeDimensional, v.viewportDraw = o.viewportDraw, v.antialias = o.antialias;
    v.haveRegion = o.haveRegion;
    for (int i = 0; i < 4; ++i) v.region[i] = o.region[i];
    v.fitId = o.haveFitId ? o.fitId.c_str() : nullptr;
    return v;
}

inline void require(int status, const char* message) {
    if (status == ZoKitOk || status == ZoKitStopped) return;
    throw Error(status, message[0] != '\0' ? std::string(message) : std::string(statusText(status)));
}

}  // namespace detail

struct ImageSize {
    long width = 0, height = 0;
};

// The size of the image for the document in drawable. Throws Error
// (ZoKitNothingShown, ZoKitImageTooLarge) with render's message.
inline ImageSize imageSize(ZoGiXmlDrawStream& drawable, const ViewOptions& options = {}) {
    const ZoKitView view = detail::plainView(options);
    std::int64_t width = 0, height = 0;
    char message[512] = "";
    detail::require(ZoKitLayOut(&drawable, &view, &width, &height, message, sizeof message), message);
    return {static_cast<long>(width), static_cast<long>(height)};
}

// Every id painted up to options.aperture pixels away from pixel (x, y) of
// that image, topmost (drawn last) first, each once; empty where no element
// with an id paints. Throws Error (ZoKitOutsideImage and the above).
inline std::vector<std::string> pick(ZoGiXmlDrawStream& drawable, long x, long y, const PickOptions& options = {}) {
    const ZoKitView view = detail::plainView(options);
    std::vector<std::string> ids;
    auto each = [&ids](const char* id) {
        ids.push_back(id);
        return true;
    };
    using Relay = detail::Relay<decltype(each)>;
    Relay relay{each};
    char message[512] = "";
    const int status = ZoKitPick(&drawable, &view, x, y, options.aperture, &Relay::template call<const char*>, &relay,
                                 message, sizeof message);
    relay.rethrow();
    detail::require(status, message);
    return ids;
}

// One id of a drawing and where it is drawn.
struct IdPlace {
    std::int64_t marker = 0;
    std::string id;
    bool haveWorld = false;  // its geometry, in world coordinates
    double worldLow[3] = {0, 0, 0}, worldHigh[3] = {0, 0, 0};
    bool havePixels = false;  // the pixels it paints in the image (inclusive)
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct Ids {
    ImageSize image;
    std::vector<IdPlace> places;  // in marker order
};

// Every id of the drawing with its marker and where it is drawn.
inline Ids ids(ZoGiXmlDrawStream& drawable, const ViewOptions& options = {}) {
    const ZoKitView view = detail::plainView(options);
    Ids out;
    std::int64_t width = 0, height = 0;
    char message[512] = "";
    auto each = [&out](const ZoKitIdPlace* p) {
        IdPlace place;
        place.marker = p->marker;
        place.id = p->id;
        place.haveWorld = p->haveWorld != 0;
        for (int i = 0; i < 3; ++i) place.worldLow[i] = p->worldLow[i], place.worldHigh[i] = p->worldHigh[i];
        place.havePixels = p->havePixels != 0;
        place.left = p->left, place.top = p->top, place.right = p->right, place.bottom = p->bottom;
        out.places.push_back(std::move(place));
        return true;
    };
    using Relay = detail::Relay<decltype(each)>;
    Relay relay{each};
    const int status = ZoKitIds(&drawable, &view, &Relay::template call<const ZoKitIdPlace*>, &relay, &width, &height,
                                message, sizeof message);
    relay.rethrow();
    detail::require(status, message);
    out.image = {static_cast<long>(width), static_cast<long>(height)};
    return out;
}

}  // namespace zodrawkit
