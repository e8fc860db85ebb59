// The pass: the parser's three callbacks, dispatched to the handler stack.
// libxml2 itself is set up and fed in xml_parser.cpp.
#include "engine/xml_drawer.h"

#include "engine/handlers/root.h"
#include "host/zo_gi.h"
#include "vocabulary/ZoDrawVocabulary.h"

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
    : text_(passText),
      textLength_(length),
      output_(passOutput),
      drawContext_(context),
      saxHandler_(saxCallbacks(onStartElement, onEndElement, onCharacters)),
      markerStack_(storage_->markers),
      handlers_(storage_->handlers),
      lineTypes_(lineTypeTable()),
      numbers_(NumberReading::now()),
      spareVertices_(storage_->spareVertices) {}

XmlDrawer::~XmlDrawer() { handlers_.clear(); }

int XmlDrawer::run(Feeding feeding) {
    beginPass();
    handlers_.push<ElementHandler_root>();
    return parse(feeding);
}

void XmlDrawer::beginPass() {
    markerStack_.clear();
    markerStack_.push_back(0);
    handlers_.clear();
    ignoreDepth_ = 0;
    abandoned_ = false;
    vertexName_ = nullptr;
    spareVertices_.clear();
}

int XmlDrawer::parse(Feeding feeding) {
    const int result = storage_->parser.parse(text_, textLength_, saxHandler_, this, feeding).result;
    vertexName_ = nullptr;  // the parser's copy may not outlive the parse
    return result;
}

void XmlDrawer::abandon() {
    abandoned_ = true;
    storage_->parser.stop();
    handlers_.clear();
}

void XmlDrawer::handleStart(const char* localName, std::int32_t attributeCount,
                            const unsigned char** attributes) {
    if (ignoreDepth_ > 0) {
        ++ignoreDepth_;
        return;
    }
    if (vertexName_ == nullptr) {  // the first element of the parse
        vertexName_ = storage_->parser.internedName(ZoDrawVocabulary::element::vertex,
                                                    sizeof ZoDrawVocabulary::element::vertex - 1);
    }
    // A child's handler goes on top of the stack as it is made (or lent), so
    // that the stack owns it from then on, whatever fails after.
    ElementHandler* child = handlers_.top().createChild(*this, localName);
    if (child == nullptr) {
        ignoreDepth_ = 1;  // this element and all its content are skipped
        return;
    }
    child->onStart(*this, AttributeList(attributeCount, attributes));
}

void XmlDrawer::handleEnd() {
    if (ignoreDepth_ > 0) {
        --ignoreDepth_;
        return;
    }
    if (handlers_.size() < 2) return;  // the root never ends
    ElementHandler& child = handlers_.top();
    child.onEnd(*this);
    handlers_.belowTop().onChildEnd(*this, child);
    handlers_.pop();  // the child is destroyed after its parent has seen it
}

void XmlDrawer::handleCharacters(const char* bytes, std::int32_t count) {
    if (ignoreDepth_ > 0) return;
    ElementHandler& top = handlers_.top();
    if (top.takesText()) top.onCharacters(*this, bytes, count);
}

ZoGiGeometrySink* XmlDrawer::currentGeometry() const {
    if (contextKind_ == ContextKind::NotYetKnown || kindOf_ != drawContext_) {
        kindOf_ = drawContext_;
        // The world test comes first, as a context could be both.
        const ZoRxClass* cls = drawContext_ != nullptr ? drawContext_->isA() : nullptr;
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
        case ContextKind::World: return static_cast<ZoGiWorldDraw*>(drawContext_)->geometrySink();
        case ContextKind::Viewport: return static_cast<ZoGiViewportDraw*>(drawContext_)->geometrySink();
        default: return nullptr;
    }
}

ZoGiEntityTraits* XmlDrawer::currentTraits() const {
    return drawContext_ != nullptr ? drawContext_->currentTraits() : nullptr;
}

std::int64_t XmlDrawer::pushMarker(const char* id, std::size_t size) {
    const std::int64_t marker = nextMarker_;
    // Room first, so that nothing changes should the table's add throw.
    if (markerStack_.size() == markerStack_.capacity()) markerStack_.reserve(2 * markerStack_.size() + 8);
    output_.idNames.add(marker, id, size, Attribute::copyVerbatim);
    markerStack_.push_back(marker);  // cannot throw: room was made
    ++nextMarker_;
    return marker;
}

std::int64_t XmlDrawer::popMarkers(std::int32_t count) {
    for (std::int32_t i = 0; i < count && markerStack_.size() > 1; ++i) markerStack_.pop_back();
    return markerStack_.back();
}
