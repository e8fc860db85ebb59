// Reading a document or an image: a whole file, or standard input for "-".
#pragma once

#include <cstdint>
#include <filesystem>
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

// What a poll of a file compares to tell that it changed (render --watch,
// view): its modification time and size, which every platform keeps, so no
// change notification is needed.
struct Stamp {
    bool exists = false;
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    bool operator==(const Stamp& o) const { return exists == o.exists && time == o.time && size == o.size; }
    bool operator!=(const Stamp& o) const { return !(*this == o); }
};
// The file's stamp now; one that does not exist when it cannot be read.
Stamp stampOf(const std::string& path);

}  // namespace zodraw
