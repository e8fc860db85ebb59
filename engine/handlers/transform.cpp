#include "engine/handlers/transform.h"

#include "engine/handlers/graphics.h"
#include "engine/handlers/matrix3d.h"
#include "engine/xml_drawer.h"
#include "host/zo_gi.h"
#include "vocabulary/ZoDrawVocabulary.h"

using namespace ZoDrawVocabulary;

void ElementHandler_transform::onEnd(XmlDrawer& drawer) {
    for (; pushCount > 0; --pushCount) drawer.currentGeometry()->popTransform();
}

ElementHandler* ElementHandler_transform::createChild(XmlDrawer& drawer, const char* localName) {
    if (sameName(localName, element::matrix)) {
        openMatrix_ = drawer.make<ElementHandler_matrix3d>();
        return openMatrix_;
    }
    // Content is never drawn under a matrix that was meant but not applied.
    if (sameName(localName, element::graphics) && applied) return drawer.make<ElementHandler_graphics>();
    return nullptr;
}

void ElementHandler_transform::onChildEnd(XmlDrawer& drawer, ElementHandler& child) {
    ElementHandler_matrix3d* matrixChild = openMatrix_;
    if (&child != matrixChild) return;  // a "graphics" child
    openMatrix_ = nullptr;
    applied = matrixChild->isComplete();
    if (!applied) return;
    ZoGeMatrix3d matrix;
    matrix.setCoordSystem(matrixChild->origin, matrixChild->xAxis, matrixChild->yAxis, matrixChild->zAxis);
    drawer.currentGeometry()->pushMatrixTransform(matrix);
    ++pushCount;
}
