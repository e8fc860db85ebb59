// The pass: the parser's three callbacks, dispatched to the handler stack.
// libxml2 itself is set up and fed in xml_parser.cpp.
#include "engine/xml_drawer.h"

#include <cstring>

#include "engine/handlers/root.h"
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

}  // namespace

XmlDrawer::XmlDrawer(const char* passText, std::int32_t length, PassOutput passOutput, ZoGiCommonDraw* context)
    : text(passText),
      textLength(length),
      output(passOutput),
      drawContext(context),
      markerStack(storage_->markers),
      handlerStack(storage_->handlerStack),
      lineTypes(lineTypeTable()),
      numbers(NumberReading::now()),
      spareVertices(storage_->spareVertices) {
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

int XmlDrawer::run(Feeding feeding) { return runWithRoot(make<ElementHandler_root>(), feeding); }

int XmlDrawer::runWithRoot(HandlerPtr root, Feeding feeding) {
    markerStack.clear();
    markerStack.push_back(0);
    releaseHandlers();
    handlerStack.push_back(std::move(root));
    ignoreDepth = 0;
    abandoned_ = false;
    namesLooked_ = false;
    vertexName = nullptr;
    spareVertices.clear();

    const int result = storage_->parser.parse(text, textLength, saxHandler, this, feeding).result;
    vertexName = nullptr;  // the parser's copy may not outlive the parse
    return result;
}

void XmlDrawer::abandon() {
    abandoned_ = true;
    storage_->parser.stop();
    releaseHandlers();
}

void XmlDrawer::handleStart(const char* localName, std::int32_t attributeCount,
                            const unsigned char** attributes) {
    if (ignoreDepth > 0) {
        ++ignoreDepth;
        return;
    }
    if (!namesLooked_) {
        static const char kVertex[] = "vertex";
        vertexName = storage_->parser.internedName(kVertex, sizeof kVertex - 1);
        namesLooked_ = true;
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
