// Reading a document or an image: a whole file, or standard input for "-".
#pragma once

#include <string>

namespace zodraw {

// Reads a whole file, or standard input for "-"; false with the message in
// problem when it cannot be read (a directory is not a document).
bool readInput(const std::string& path, std::string& contents, std::string& problem);
bool readInput(const std::string& path, std::string& contents);

}  // namespace zodraw
