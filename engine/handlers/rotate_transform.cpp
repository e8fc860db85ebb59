#include "engine/handlers/rotate_transform.h"

#include "values/behaviour_codes.h"
#include "values/value_parsers.h"
#include "engine/xml_drawer.h"
#include "host/zo_gi.h"
#include "vocabulary/ZoDrawVocabulary.h"

using namespace ZoDrawVocabulary;

namespace {
// Angles closer to zero than this push no rotation.
constexpr double kMinimumAngle = 1e-6;
}  // namespace

void ElementHandler_rotateTransform::onStart(XmlDrawer& drawer, const AttributeList& attributes) {
    ZoGeVector3d axis(0.0, 0.0, 1.0);
    double angle = 0.0;
    std::int32_t code = 0;
    bool typeRead = false;
    for (const Attribute attribute : attributes) {
        if (attribute.is(attribute::type))
            typeRead = lookUpBehaviour(orientationBehaviour, attribute.valueBegin, attribute.length(), code) || typeRead;
        else if (attribute.is(attribute::zAxis))
            parsePoint(axis, attribute.valueBegin, attribute.length(), drawer.numbers());  // unreadable: stays (0, 0, 1)
        else if (attribute.is(attribute::angle))
            parseDouble(angle, attribute.valueBegin, attribute.length(), drawer.numbers());  // unreadable: stays 0
    }
    if (!typeRead) return;

    pushCount = 1;
    drawer.currentGeometry()->pushOrientationTransform(code);
    if (angle > -kMinimumAngle && angle < kMinimumAngle) return;

    // The rotation goes on top, so it is popped first.
    ZoGeMatrix3d rotation;
    rotation.setToRotation(angle, axis, ZoGePoint3d::kOrigin);
    pushCount = 2;
    drawer.currentGeometry()->pushMatrixTransform(rotation);
}
