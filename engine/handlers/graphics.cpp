/*
 * Applies the drawing traits given by a "graphics" element's attributes and puts the earlier ones
 * back when the element ends. onStart saves a trait just before it first changes it and records
 * that in savedFlags; onEnd restores the flagged traits and leaves the others alone. Children are
 * created and drawn between the two calls, so they inherit the changed traits, and a nested
 * "graphics" returns to its parent's values. Selection markers are the exception: they go on a
 * stack in the drawer, and this handler keeps only a count of its own.
 */
#include "engine/handlers/graphics.h"

#include "engine/handlers/circle.h"
#include "engine/handlers/image.h"
#include "engine/handlers/line.h"
#include "engine/handlers/polyline.h"
#include "engine/handlers/position_transform.h"
#include "engine/handlers/rotate_transform.h"
#include "engine/handlers/scale_transform.h"
#include "engine/handlers/transform.h"
#include "engine/handlers/vertices.h"
#include "values/line_type_table.h"
#include "values/value_parsers.h"
#include "engine/xml_drawer.h"
#include "host/zo_gi.h"
#include "vocabulary/ZoDrawVocabulary.h"

using namespace ZoDrawVocabulary;

namespace {
// Line types live on drawable traits only.
ZoGiDrawableTraits* asDrawableTraits(ZoGiEntityTraits* traits) {
    if (traits == nullptr) return nullptr;
    const ZoRxClass* cls = traits->isA();
    // The static_cast below checks nothing at run time, so the class has to be tested first.
    if (cls == nullptr || !cls->isDerivedFrom(ZoGiDrawableTraits::desc())) return nullptr;
    return static_cast<ZoGiDrawableTraits*>(traits);
}
}  // namespace

ElementHandler_graphics::~ElementHandler_graphics() = default;

// Tells whether a trait is being changed for the first time by this element, and marks it as
// changed. If the line weight is 5 and the attributes set 10 and then 20, only the first call
// returns true, so 5 is saved and 10 never replaces it.
bool ElementHandler_graphics::firstChange(SavedFlag flag) {
    const bool first = (savedFlags & flag) == 0;
    savedFlags |= flag;
    return first;
}

void ElementHandler_graphics::onStart(XmlDrawer& drawer, const AttributeList& attributes) {
    ZoGiEntityTraits* traits = drawer.currentTraits();
    for (const Attribute attribute : attributes) {
        if (attribute.is(attribute::color)) {
            ZoCmEntityColor color;
            // Parsing comes before firstChange, so an unreadable colour neither alters the trait
            // nor flags it for restoring.
            if (!traits || !parseColor(color, attribute.valueBegin, attribute.length())) continue;
            // The current value must be read before the new one is applied, or onEnd would restore
            // the element's own colour.
            if (firstChange(kSavedColor)) savedColor = traits->currentColor();
            traits->applyColor(color);
        } else if (attribute.is(attribute::id)) {
            if (!traits) continue;
            // Each id pushes a marker, repeated ones too, so onEnd must pop as many as
            // markersPushed counts.
            const std::int64_t marker =
                drawer.pushMarker(attribute.valueBegin, static_cast<std::size_t>(attribute.length()));
            savedFlags |= kSavedMarker;
            ++markersPushed;
            traits->applyMarker(marker);
        } else if (attribute.is(attribute::linetype)) {
            ZoGiDrawableTraits* drawableTraits = asDrawableTraits(traits);
            if (!drawableTraits) continue;
            if (firstChange(kSavedLineType)) savedLineType = drawableTraits->currentLineType();
            drawableTraits->applyLineType(drawer.lineTypes().code(attribute.valueBegin, attribute.length()));
        } else if (attribute.is(attribute::lineweight)) {
            std::int32_t weight = 0;
            if (!traits || !parseInt(weight, attribute.valueBegin, attribute.length())) continue;
            if (firstChange(kSavedLineWeight)) savedLineWeight = traits->currentLineWeight();
            traits->applyLineWeight(weight);
        } else if (attribute.is(attribute::filled)) {
            if (!traits) continue;
            if (firstChange(kSavedFill)) savedFill = traits->currentFill();
            // Text that isTrue does not accept gives 2, so an unreadable value counts as false and
            // is still applied, unlike an unreadable colour or weight.
            traits->applyFill(isTrue(attribute.valueBegin, attribute.length()) ? 1 : 2);
        }
    }
}

// Undoes onStart, always in this order, whatever the order of the attributes.
void ElementHandler_graphics::onEnd(XmlDrawer& drawer) {
    ZoGiEntityTraits* traits = drawer.currentTraits();
    if (!traits) return;
    if (savedFlags & kSavedColor) traits->applyColor(savedColor);
    if (savedFlags & kSavedMarker) {
        // Marker 0 stays at the bottom, so leaving the outermost element applies it.
        traits->applyMarker(drawer.popMarkers(markersPushed));
    }
    if (savedFlags & kSavedLineType) {
        if (ZoGiDrawableTraits* drawableTraits = asDrawableTraits(traits))
            drawableTraits->applyLineType(savedLineType);
    }
    if (savedFlags & kSavedLineWeight) traits->applyLineWeight(savedLineWeight);
    if (savedFlags & kSavedFill) traits->applyFill(savedFill);
}

// Chooses the handler by element name. The name "graphics" is admitted again here, which lets
// groups nest, each with its own saved traits.
ElementHandler* ElementHandler_graphics::createChild(XmlDrawer& drawer, const char* name) {
    if (sameName(name, element::line)) return drawer.make<ElementHandler_line>();
    if (sameName(name, element::polyline)) return drawer.make<ElementHandler_polyline>();
    // Accepted and read, but nothing is drawn for it here.
    if (sameName(name, element::vertices)) return drawer.make<ElementHandler_vertices>(drawer);
    if (sameName(name, element::circle)) return drawer.make<ElementHandler_circle>();
    if (sameName(name, element::image)) return drawer.make<ElementHandler_image>();
    if (sameName(name, element::transform)) return drawer.make<ElementHandler_transform>();
    if (sameName(name, element::positionTransform)) return drawer.make<ElementHandler_positionTransform>();
    if (sameName(name, element::scaleTransform)) return drawer.make<ElementHandler_scaleTransform>();
    if (sameName(name, element::rotateTransform)) return drawer.make<ElementHandler_rotateTransform>();
    if (sameName(name, element::graphics)) return drawer.make<ElementHandler_graphics>();
    return nullptr;
}
