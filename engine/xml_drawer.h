// One drawing pass: libxml2 streams the owner's text through three callbacks
// and the drawer dispatches them to a stack of element handlers.
#pragma once

#include <libxml/parser.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/element_handler.h"
#include "engine/handler_pool.h"
#include "engine/id_name_table.h"
#include "engine/line_type_table.h"
#include "engine/pass_storage.h"
#include "engine/value_parsers.h"
#include "engine/xml_parser.h"
#include "host/zo_ge.h"

class ZoGiCommonDraw;
class ZoGiEntityTraits;
class ZoGiGeometrySink;

// What a pass reads and what it leaves behind: the text it draws, and the
// marker-to-id table and cursor type it writes (the drawable's own).
struct PassOutput {
    IdNameTable& idNames;
    std::string& cursorType;
};

class XmlDrawer {
public:
    // Draws the length bytes at text (no zero byte among them). Takes its
    // storage from the cache of idle pass storage, or makes it: throws
    // std::bad_alloc when memory for that runs out.
    XmlDrawer(const char* text, std::int32_t length, PassOutput output, ZoGiCommonDraw* drawContext);
    XmlDrawer(const XmlDrawer&) = delete;
    XmlDrawer& operator=(const XmlDrawer&) = delete;
    // Releases every handler still open, without calling anything on them.
    virtual ~XmlDrawer();

    // Parses the text from the document root; returns the parser's result
    // (0 for a well-formed document), which nobody needs. FreshPull parses
    // as libxml2 does by itself, the reference a draw is held against.
    int run(Feeding feeding = Feeding::AsDrawn);
    // The same with another handler standing for the level above the
    // document element.
    int runWithRoot(HandlerPtr root, Feeding feeding = Feeding::AsDrawn);

    void handleStart(const char* localName, std::int32_t attributeCount, const unsigned char** attributes);
    void handleEnd();
    void handleCharacters(const char* bytes, std::int32_t count);

    // The geometry sink of the draw context, or null when the context is
    // neither a world nor a viewport draw. The sink is asked for on every
    // call; which of the two kinds the context is, is found out on the first
    // call of the pass and kept: an object's class (what isA reports) and
    // the class tree do not change while the host's draw call runs.
    ZoGiGeometrySink* currentGeometry() const;
    ZoGiEntityTraits* currentTraits() const;

    // Creates a handler for this pass, in the pass's pool: handlers never
    // outlive the pass (the drawer releases them all before it ends).
    template <class Handler, class... Args>
    HandlerPtr make(Args&&... args) {
        static_assert(alignof(Handler) <= HandlerPool::kGranule, "handlers need no extra alignment");
        return std::allocate_shared<Handler>(HandlerAllocator<Handler>(&storage_->handlers),
                                             std::forward<Args>(args)...);
    }

private:
    // Declared first: the members below refer into it, and it outlives them.
    PassStorageLease storage_;

public:
    const char* const text;
    const std::int32_t textLength;
    PassOutput output;
    ZoGiCommonDraw* drawContext;
    xmlSAXHandler saxHandler;
    std::int64_t nextMarker = 1;
    std::vector<std::int64_t>& markerStack;
    std::vector<HandlerPtr>& handlerStack;
    std::int32_t ignoreDepth = 0;
    // Fetched once per pass; "graphics" elements look their line types up in it.
    const LineTypeTable& lineTypes;
    // Decided once per pass: how every number of the document is read.
    const NumberReading numbers;
    // The parser's own copy of the name "vertex", or null: the parser keeps
    // one copy of every name it reads and hands out that copy each time, so
    // the most frequent element is recognised by its address alone. Any other
    // address is still compared byte by byte.
    const char* vertexName = nullptr;

    // Storage for the points of "vertices" elements, lent to one element at
    // a time and given back, emptied, when it ends.
    std::vector<ZoGePoint3d>& spareVertices;

    // Ends the pass as malformed XML would: the parser stops, open handlers
    // are released without onEnd. Called when a callback fails.
    void abandon();
    bool abandoned() const { return abandoned_; }

private:
    void releaseHandlers();

    // What currentGeometry found out about the context kindOf_ (drawContext
    // when it was first asked; it is asked again should drawContext change).
    enum class ContextKind : unsigned char { NotYetKnown, World, Viewport, Neither };
    mutable ContextKind contextKind_ = ContextKind::NotYetKnown;
    mutable const ZoGiCommonDraw* kindOf_ = nullptr;

    bool abandoned_ = false;
    bool namesLooked_ = false;
};
