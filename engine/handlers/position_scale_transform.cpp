#include "values/behaviour_codes.h"
#include "engine/handlers/position_transform.h"
#include "engine/handlers/scale_transform.h"
#include "values/value_parsers.h"
#include "engine/xml_drawer.h"
#include "host/zo_gi.h"
#include "vocabulary/ZoDrawVocabulary.h"

using namespace ZoDrawVocabulary;

namespace {
// Reads "type" from table and the point attribute valueName; true when both read.
bool readTypeAndValue(const XmlDrawer& drawer, const AttributeList& attributes, const BehaviourTable& table,
                      const char* valueName, std::int32_t& code, ZoGePoint3d& value) {
    bool typeRead = false, valueRead = false;
    for (const Attribute attribute : attributes) {
        if (attribute.is(attribute::type))
            typeRead = lookUpBehaviour(table, attribute.valueBegin, attribute.length(), code) || typeRead;
        else if (attribute.is(valueName))
            valueRead = parsePoint(value, attribute.valueBegin, attribute.length(), drawer.numbers()) || valueRead;
    }
    return typeRead && valueRead;
}
}  // namespace

void ElementHandler_positionTransform::onStart(XmlDrawer& drawer, const AttributeList& attributes) {
    std::int32_t code = 0;
    ZoGePoint3d offset(0.0, 0.0, 0.0);
    if (!readTypeAndValue(drawer, attributes, positionBehaviour, attribute::offset, code, offset)) return;
    pushCount = 1;
    drawer.currentGeometry()->pushPositionTransform(code, offset);
}

void ElementHandler_scaleTransform::onStart(XmlDrawer& drawer, const AttributeList& attributes) {
    std::int32_t code = 0;
    ZoGePoint3d extents(0.0, 0.0, 0.0);
    if (!readTypeAndValue(drawer, attributes, scaleBehaviour, attribute::extents, code, extents)) return;
    pushCount = 1;
    drawer.currentGeometry()->pushScaleTransform(code, extents);
}
