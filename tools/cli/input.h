// Reading a document or an image: a whole file, or standard input for "-".
#pragma once

#include <string>

namespace zodraw {

// Reads a whole file, or standard input for "-"; false with the message in
// problem when it cannot be read (a directory is not a document), with the
// system's reason.
bool readInput(const std::string& path, std::string& contents, std::string& problem);

// How messages name an input: "<stdin>" for "-", else the path; quoted, the
// path in single quotes ("<stdin>" needs none).
std::string inputName(const std::string& path);
std::string quotedInput(const std::string& path);

}  // namespace zodraw
