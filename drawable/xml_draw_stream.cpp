/*
 * Connects the host's drawable interface to a reference-counted state object, which does the
 * drawing and holds the text, cursor type and id table. Copies point at the same object, so a text
 * set through one is drawn by the others, and a pass run through one replaces the ids the others
 * look up. A marker can therefore be resolved only after a pass, and against the latest one.
 */
#include "drawable/ZoGiXmlDrawStream.h"
#include "drawable/xml_draw_stream_imp.h"

// The new state starts with a count of 1, which is this drawable's own reference, so none is added
// here.
ZoGiXmlDrawStream::ZoGiXmlDrawStream() : ZoGiDrawable(), imp_(new ZoGiXmlDrawStreamImp) {}

ZoGiXmlDrawStream::ZoGiXmlDrawStream(const ZoGiXmlDrawStream& source) : ZoGiDrawable(source), imp_(source.imp_) {
    imp_->addReference();
}

ZoGiXmlDrawStream& ZoGiXmlDrawStream::operator=(const ZoGiXmlDrawStream& source) {
    ZoGiDrawable::operator=(source);
    // Taking the new reference first makes self-assignment harmless.
    source.imp_->addReference();
    // This may delete the old state, so imp_ is replaced straight afterwards.
    imp_->releaseReference();
    imp_ = source.imp_;
    return *this;
}

ZoGiXmlDrawStream::~ZoGiXmlDrawStream() { imp_->releaseReference(); }

// A null text, or one longer than kMaxDocumentBytes, leaves the stored text empty.
void ZoGiXmlDrawStream::setXmlString(const char* text) { ZoGiXmlDrawStreamImp::storeText(imp_->xmlText, text); }
const char* ZoGiXmlDrawStream::xmlString() const { return imp_->xmlText.c_str(); }
std::int32_t ZoGiXmlDrawStream::xmlStringLength() const { return static_cast<std::int32_t>(imp_->xmlText.size()); }

void ZoGiXmlDrawStream::setCursorType(const char* cursorType) {
    ZoGiXmlDrawStreamImp::storeText(imp_->cursorType, cursorType);
}
const char* ZoGiXmlDrawStream::getCursorType() const { return imp_->cursorType.c_str(); }

const char* ZoGiXmlDrawStream::getIdNameByGsMarker(std::int64_t marker) const {
    return imp_->idNames.find(marker);
}

bool ZoGiXmlDrawStream::isPersistent() const { return false; }
ZoDbObjectId ZoGiXmlDrawStream::id() const { return ZoDbObjectId::kNull; }
std::int32_t ZoGiXmlDrawStream::drawableKind() const { return 0; }
bool ZoGiXmlDrawStream::hasBounds() const { return false; }
bool ZoGiXmlDrawStream::isCachedByHost() const { return false; }

std::uint32_t ZoGiXmlDrawStream::subSetAttributes(ZoGiDrawableTraits*) { return 0; }
// True even when the pass fails, since runPass swallows exceptions.
bool ZoGiXmlDrawStream::subWorldDraw(ZoGiWorldDraw* worldDraw) { return imp_->drawWorld(worldDraw); }
void ZoGiXmlDrawStream::subViewportDraw(ZoGiViewportDraw* viewportDraw) { imp_->drawViewport(viewportDraw); }
std::uint32_t ZoGiXmlDrawStream::subViewportDrawLogicalFlags(ZoGiViewportDraw*) { return 0; }
