// A representative document for the robustness tests: every element kind,
// ids, every trait, each transform kind, a skipped element and an inline PNG
// image, laid out over many lines as a person would write it.
#pragma once

#include <string>

namespace zotest {

// The document with lineBreak between its lines, in the vertex and matrix
// texts and between the lines of the image's Base64 text. The image is 5 by
// 3 pixels, so a 3D view widens it.
std::string representativeDocument(const std::string& lineBreak = "\n");

// The Base64 text (72-character lines, line feeds) of a PNG file of
// width by height pixels of noise.
std::string pngBase64(unsigned width, unsigned height);

}  // namespace zotest
