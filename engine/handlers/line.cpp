#include "engine/handlers/line.h"

#include "values/value_parsers.h"
#include "engine/xml_drawer.h"
#include "host/zo_gi.h"
#include "vocabulary/ZoDrawVocabulary.h"

using namespace ZoDrawVocabulary;

void ElementHandler_line::onStart(XmlDrawer& drawer, const AttributeList& attributes) {
    ZoGePoint3d ends[2];  // start, end: one contiguous array for the host
    bool startRead = false, endRead = false;
    for (const Attribute attribute : attributes) {
        if (attribute.is(attribute::start))
            startRead = parsePoint(ends[0], attribute.valueBegin, attribute.length(), drawer.numbers()) || startRead;
        else if (attribute.is(attribute::end))
            endRead = parsePoint(ends[1], attribute.valueBegin, attribute.length(), drawer.numbers()) || endRead;
    }
    if (startRead && endRead) drawer.currentGeometry()->drawPolyline(2, ends, nullptr, -1);
}
