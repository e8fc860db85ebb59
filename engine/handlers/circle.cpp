/*
 * Draws a circle as soon as its start tag is read, provided that both a centre and a radius could
 * be parsed.
 */
#include "engine/handlers/circle.h"

#include "values/value_parsers.h"
#include "engine/xml_drawer.h"
#include "host/zo_gi.h"
#include "vocabulary/ZoDrawVocabulary.h"

using namespace ZoDrawVocabulary;

void ElementHandler_circle::onStart(XmlDrawer& drawer, const AttributeList& attributes) {
    ZoGePoint3d centre(0.0, 0.0, 0.0);
    double radius = 1.0;  // never drawn: drawing needs a radius that was read
    ZoGeVector3d normal(0.0, 0.0, 1.0);
    bool centreRead = false, radiusRead = false;
    // A flag stays set once a value has been read, so a later duplicate that fails to parse does
    // not cancel the circle.
    for (const Attribute attribute : attributes) {
        if (attribute.is(attribute::center))
            centreRead = parsePoint(centre, attribute.valueBegin, attribute.length(), drawer.numbers()) || centreRead;
        else if (attribute.is(attribute::radius))
            radiusRead = parseDouble(radius, attribute.valueBegin, attribute.length(), drawer.numbers()) || radiusRead;
        else if (attribute.is(attribute::normal))
            parsePoint(normal, attribute.valueBegin, attribute.length(), drawer.numbers());  // unreadable: stays (0, 0, 1)
    }
    // The normal has no flag because its default will do.
    if (centreRead && radiusRead) drawer.currentGeometry()->drawCircle(centre, radius, normal);
}
