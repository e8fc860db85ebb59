#pragma once

#include <cstdint>
#include <vector>

#include "encoding/base64.h"
#include "engine/element_handler.h"
#include "host/zo_gi.h"

// "image": a PNG file carried as Base64 text, drawn at "position" with the
// pixel size "srcWidth" by "srcHeight". The parser may deliver the text in
// many pieces (MIME-style Base64 arrives line by line), so every piece is
// decoded as it comes, continuing the decoder's state, and the image is
// decoded and drawn once, at the element's end.
class ElementHandler_image : public ElementHandler {
public:
    ~ElementHandler_image() override;

    void onStart(XmlDrawer& drawer, const AttributeList& attributes) override;
    void onCharacters(XmlDrawer& drawer, const char* bytes, std::int32_t count) override;
    void onEnd(XmlDrawer& drawer) override;

private:
    void widenRowsForThreeDimensionalView();

    bool ready = false;
    ZoGiPixelImage image;
    ZoGePoint3d position;
    ZoGeVector3d uDir, vDir;
    double xOffset = 0.0;
    double yOffset = 0.0;
    std::vector<std::uint32_t> pixels;

    bool receivedText_ = false;
    Base64DecodeState base64State_;
    std::vector<unsigned char> pngData_;
};
