// The only file that talks to libxml2 (with xml_encodings.cpp, which adds
// the encodings it may lack).
#include "engine/xml_drawer.h"

#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <cstring>

#include "drawable/xml_draw_stream_imp.h"
#include "engine/handlers/root.h"
#include "engine/xml_encodings.h"
#include "host/zo_gi.h"

namespace {

XmlDrawer& drawerOf(void* userData) { return *static_cast<XmlDrawer*>(userData); }

// No exception may unwind through the parser's C frames: a failing handler
// (memory exhausted, typically) ends the pass as malformed XML would.
template <class Step>
void guarded(void* userData, Step step) {
    XmlDrawer& drawer = drawerOf(userData);
    if (drawer.abandoned()) return;
    try {
        step(drawer);
    } catch (...) {
        drawer.abandon();
    }
}

void onStartElement(void* userData, const xmlChar* localName, const xmlChar*, const xmlChar*, int,
                    const xmlChar**, int attributeCount, int, const xmlChar** attributes) {
    guarded(userData, [&](XmlDrawer& drawer) {
        drawer.handleStart(reinterpret_cast<const char*>(localName), attributeCount, attributes);
    });
}

void onEndElement(void* userData, const xmlChar*, const xmlChar*, const xmlChar*) {
    guarded(userData, [](XmlDrawer& drawer) { drawer.handleEnd(); });
}

void onCharacters(void* userData, const xmlChar* bytes, int count) {
    guarded(userData, [&](XmlDrawer& drawer) {
        drawer.handleCharacters(reinterpret_cast<const char*>(bytes), count);
    });
}

// The structured error callback's argument became const in libxml2 2.12.
#if LIBXML_VERSION >= 21200
using ErrorArgument = const xmlError*;
#else
using ErrorArgument = xmlErrorPtr;
#endif

void ignoreMessage(void*, const char*, ...) {}
void ignoreError(void*, ErrorArgument) {}

// libxml2 reports what it cannot decode (a byte undefined in the declared
// encoding, say) through its error channels, which print to standard error
// unless a program set them. The pass says nothing: while it parses, both
// channels of this thread lead nowhere, and what they were is put back
// afterwards. (Well-formedness errors never reach them: the SAX record's
// own error callbacks are unset.)
class SilencedParserMessages {
public:
    SilencedParserMessages()
        : generic_(xmlGenericError),
          genericContext_(xmlGenericErrorContext),
          structured_(xmlStructuredError),
          structuredContext_(xmlStructuredErrorContext) {
        xmlSetGenericErrorFunc(nullptr, ignoreMessage);
        xmlSetStructuredErrorFunc(nullptr, ignoreError);
    }
    ~SilencedParserMessages() {
        xmlSetStructuredErrorFunc(structuredContext_, structured_);
        xmlSetGenericErrorFunc(genericContext_, generic_);
    }
    SilencedParserMessages(const SilencedParserMessages&) = delete;
    SilencedParserMessages& operator=(const SilencedParserMessages&) = delete;

private:
    xmlGenericErrorFunc generic_;
    void* genericContext_;
    xmlStructuredErrorFunc structured_;
    void* structuredContext_;
};

}  // namespace

XmlDrawer::XmlDrawer(ZoGiXmlDrawStreamImp* passOwner, ZoGiCommonDraw* context)
    : owner(passOwner), drawContext(context), lineTypes(lineTypeTable()), numbers(NumberReading::now()) {
    std::memset(&saxHandler, 0, sizeof saxHandler);
    saxHandler.initialized = XML_SAX2_MAGIC;
    saxHandler.startElementNs = onStartElement;
    saxHandler.endElementNs = onEndElement;
    saxHandler.characters = onCharacters;
}

XmlDrawer::~XmlDrawer() { releaseHandlers(); }

void XmlDrawer::releaseHandlers() {
    // Innermost first, as the elements would have closed.
    while (!handlerStack.empty()) handlerStack.pop_back();
}

int XmlDrawer::run() { return runWithRoot(make<ElementHandler_root>()); }

int XmlDrawer::runWithRoot(HandlerPtr root) {
    markerStack.clear();
    markerStack.push_back(0);
    releaseHandlers();
    handlerStack.push_back(std::move(root));
    ignoreDepth = 0;
    abandoned_ = false;

    const std::string& text = owner->xmlText;
    if (text.empty()) return 0;  // the parser would make no callback either

    // libxml2 fills its global tables on first use without a lock: the first
    // passes of two threads must not do that at once (thread-safe static).
    static const bool parserInitialized = (xmlInitParser(), registerMissingXmlEncodings(), true);
    (void)parserInitialized;

    const SilencedParserMessages silenced;
    // What xmlSAXUserParseMemory does, with the parser context kept at hand
    // so that a failing callback can stop it: same context, same options
    // (none), same SAX record and user data.
    parser_ = xmlCreateMemoryParserCtxt(text.data(), static_cast<int>(text.size()));
    if (parser_ == nullptr) return -1;
    xmlSAXHandlerPtr defaultSax = parser_->sax;
    parser_->sax = &saxHandler;
    parser_->userData = this;
    static const char kVertex[] = "vertex";
    vertexName = reinterpret_cast<const char*>(
        xmlDictLookup(parser_->dict, reinterpret_cast<const xmlChar*>(kVertex), sizeof kVertex - 1));

    xmlParseDocument(parser_);

    int result = 0;
    if (!parser_->wellFormed) result = parser_->errNo != 0 ? parser_->errNo : -1;
    parser_->sax = defaultSax;
    parser_->userData = parser_;
    if (parser_->myDoc != nullptr) {
        xmlFreeDoc(parser_->myDoc);
        parser_->myDoc = nullptr;
    }
    xmlFreeParserCtxt(parser_);
    parser_ = nullptr;
    vertexName = nullptr;
    return result;
}

void XmlDrawer::abandon() {
    abandoned_ = true;
    if (parser_ != nullptr) xmlStopParser(parser_);
    releaseHandlers();
}

void XmlDrawer::handleStart(const char* localName, std::int32_t attributeCount,
                            const unsigned char** attributes) {
    if (ignoreDepth > 0) {
        ++ignoreDepth;
        return;
    }
    HandlerPtr child = handlerStack.back()->createChild(*this, localName);
    if (!child) {
        ignoreDepth = 1;  // this element and all its content are skipped
        return;
    }
    // onStart runs while the parent is still on top.
    child->onStart(*this, AttributeList(attributeCount, attributes));
    handlerStack.push_back(std::move(child));
}

void XmlDrawer::handleEnd() {
    if (ignoreDepth > 0) {
        --ignoreDepth;
        return;
    }
    if (handlerStack.size() < 2) return;  // the root never ends
    handlerStack.back()->onEnd(*this);
    HandlerPtr child = std::move(handlerStack.back());
    handlerStack.pop_back();
    handlerStack.back()->onChildEnd(*this, *child);
    // child is destroyed here, after its parent has seen it.
}

void XmlDrawer::handleCharacters(const char* bytes, std::int32_t count) {
    if (ignoreDepth > 0) return;
    ElementHandler& top = *handlerStack.back();
    if (top.takesText()) top.onCharacters(*this, bytes, count);
}

ZoGiGeometrySink* XmlDrawer::currentGeometry() const {
    if (contextKind_ == ContextKind::NotYetKnown || kindOf_ != drawContext) {
        kindOf_ = drawContext;
        // The world test comes first, as a context could be both.
        const ZoRxClass* cls = drawContext != nullptr ? drawContext->isA() : nullptr;
        if (cls == nullptr)
            contextKind_ = ContextKind::Neither;
        else if (cls->isDerivedFrom(ZoGiWorldDraw::desc()))
            contextKind_ = ContextKind::World;
        else if (cls->isDerivedFrom(ZoGiViewportDraw::desc()))
            contextKind_ = ContextKind::Viewport;
        else
            contextKind_ = ContextKind::Neither;
    }
    switch (contextKind_) {
        case ContextKind::World: return static_cast<ZoGiWorldDraw*>(drawContext)->geometrySink();
        case ContextKind::Viewport: return static_cast<ZoGiViewportDraw*>(drawContext)->geometrySink();
        default: return nullptr;
    }
}

ZoGiEntityTraits* XmlDrawer::currentTraits() const {
    return drawContext != nullptr ? drawContext->currentTraits() : nullptr;
}
