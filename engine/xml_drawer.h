// One drawing pass: libxml2 streams the owner's text through three callbacks
// and the drawer dispatches them to a stack of element handlers.
#pragma once

#include <libxml/parser.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/element_handler.h"
#include "engine/handler_stack.h"
#include "engine/id_name_table.h"
#include "engine/pass_storage.h"
#include "host/zo_ge.h"
#include "values/line_type_table.h"
#include "values/value_parsers.h"
#include "xml/xml_parser.h"

class ZoGiCommonDraw;
class ZoGiEntityTraits;
class ZoGiGeometrySink;

// What a pass leaves behind, written into the drawable's own members: the
// marker-to-id table and the cursor type.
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
    // The same with a Root built from args standing for the level above the
    // document element.
    template <class Root, class... Args>
    int runWithRoot(Args&&... args) {
        beginPass();
        handlers_.push<Root>(std::forward<Args>(args)...);
        return parse(Feeding::AsDrawn);
    }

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

    // For createChild: builds the child's handler on top of the pass's
    // handler stack, which owns it until the element ends (handlers never
    // outlive the pass), and returns it.
    template <class Handler, class... Args>
    Handler* make(Args&&... args) {
        return &handlers_.push<Handler>(std::forward<Args>(args)...);
    }
    // For createChild: puts a handler that the parent holds inside itself on
    // top, for one child element; the parent, below it, outlives it.
    ElementHandler* lend(ElementHandler& handler) {
        handlers_.lend(handler);
        return &handler;
    }

    // What "graphics" elements need. An id: takes the next marker, records
    // the id under it (its verbatim text, as Attribute::copyVerbatim makes
    // it) and makes it the innermost open marker; returns the marker, for
    // the element to apply. Nothing changes when this throws.
    std::int64_t pushMarker(const char* id, std::size_t size);
    // Closes the count innermost open markers (never the 0 at the bottom)
    // and returns the marker now innermost, for the element to apply.
    std::int64_t popMarkers(std::int32_t count);
    // Fetched once per pass; "graphics" elements look their line types up in it.
    const LineTypeTable& lineTypes() const { return lineTypes_; }

    // What the "drawable" element needs.
    void setCursorType(std::string cursorType) { output_.cursorType = std::move(cursorType); }

    // Decided once per pass: how every number of the document is read.
    NumberReading numbers() const { return numbers_; }

    // What "vertices" elements need: storage for their points, lent to one
    // element at a time and given back, emptied, when it ends; and the
    // parser's own copy of the name "vertex", or null: the parser keeps one
    // copy of every name it reads and hands out that copy each time, so the
    // most frequent element is recognised by its address alone (any other
    // address is still compared byte by byte).
    std::vector<ZoGePoint3d>& spareVertices() { return spareVertices_; }
    const char* vertexName() const { return vertexName_; }

    // The state of dispatch, for tests.
    ElementHandler& topHandler() const { return handlers_.top(); }
    std::int32_t ignoreDepth() const { return ignoreDepth_; }

    // Ends the pass as malformed XML would: the parser stops, open handlers
    // are released without onEnd. Called when a callback fails.
    void abandon();
    bool abandoned() const { return abandoned_; }

private:
    // Empties the stacks for a pass from the document's start.
    void beginPass();
    int parse(Feeding feeding);

    // Declared first: the members below refer into it, and it outlives them.
    PassStorageLease storage_;
    const char* const text_;
    const std::int32_t textLength_;
    PassOutput output_;
    ZoGiCommonDraw* const drawContext_;
    // What the parser calls back: only the element and character callbacks.
    const xmlSAXHandler saxHandler_;
    std::int64_t nextMarker_ = 1;
    // The markers of the open "graphics" elements with an id, innermost
    // last, above a 0 that stays at the bottom for the whole pass.
    std::vector<std::int64_t>& markerStack_;
    // The handlers of the open elements drawn, the root's at the bottom.
    HandlerStack& handlers_;
    // Above 0 inside a skipped element: how many levels deep.
    std::int32_t ignoreDepth_ = 0;
    const LineTypeTable& lineTypes_;
    const NumberReading numbers_;
    const char* vertexName_ = nullptr;
    std::vector<ZoGePoint3d>& spareVertices_;

    // What currentGeometry found out about the context kindOf_ (drawContext
    // when it was first asked; it is asked again should drawContext change).
    enum class ContextKind : unsigned char { NotYetKnown, World, Viewport, Neither };
    mutable ContextKind contextKind_ = ContextKind::NotYetKnown;
    mutable const ZoGiCommonDraw* kindOf_ = nullptr;

    bool abandoned_ = false;
};
