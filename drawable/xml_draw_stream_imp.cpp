#include "drawable/xml_draw_stream_imp.h"

#include <cstring>

#include "engine/xml_drawer.h"
#include "host/zo_gi.h"
#include "platform/cache_tuning.h"
#include "platform/limits.h"

namespace {
template <class DrawContext>
void runPass(ZoGiXmlDrawStreamImp& imp, DrawContext* context) {
    // The table describes the last pass only, even when this one fails
    // early; it keeps its memory for the ids this pass will add.
    imp.idNames.startPass();
    try {
        XmlDrawer drawer(imp.xmlText.data(), static_cast<std::int32_t>(imp.xmlText.size()),
                         PassOutput{imp.idNames, imp.cursorType}, context);
        drawer.run();
    } catch (...) {
        // Nothing may unwind into the host: a pass that cannot even start
        // (memory exhausted before parsing) draws nothing.
    }
    imp.idNames.finishPass();
}
}  // namespace

ZoGiXmlDrawStreamImp::~ZoGiXmlDrawStreamImp() = default;

bool ZoGiXmlDrawStreamImp::drawWorld(ZoGiWorldDraw* worldDraw) {
    runPass(*this, worldDraw);
    return true;
}

void ZoGiXmlDrawStreamImp::drawViewport(ZoGiViewportDraw* viewportDraw) { runPass(*this, viewportDraw); }

void ZoGiXmlDrawStreamImp::storeText(std::string& member, const char* text) {
    // What is stored is all that is kept: a string keeps its capacity when
    // assigned a shorter text or cleared, and grows past the text (doubling)
    // when assigned a longer one, so both take fresh storage of the text's
    // size instead, unless the old storage fits the text within
    // kMaxKeptTextSlackBytes.
    if (text == nullptr) {
        std::string().swap(member);
        return;
    }
    const std::size_t length = std::strlen(text);
    if (length > kMaxDocumentBytes) {
        // A text the parser cannot be given is not kept at all, so what is
        // stored is always what is drawn.
        std::string().swap(member);
        return;
    }
    try {
        if (length <= member.capacity() && member.capacity() - length <= kMaxKeptTextSlackBytes) {
            // assign() copes with text pointing into member itself.
            member.assign(text, length);
        } else {
            std::string exact(text, length);  // copied before member lets go of text
            member.swap(exact);
        }
    } catch (...) {
        // Out of memory: store nothing rather than keep a stale text, but
        // keep the storage, so that a caller can put the text it held back
        // without allocating (the document writer does).
        member.clear();
    }
}

void ZoGiXmlDrawStreamImp::releaseReference() {
    if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}
