// The little platform code the tool needs about its standard streams.
#pragma once

#include <cstdio>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#define ZODRAW_ISATTY _isatty
#define ZODRAW_FILENO _fileno
#else
#include <unistd.h>
#define ZODRAW_ISATTY isatty
#define ZODRAW_FILENO fileno
#endif

namespace zodraw {

inline bool isTerminal(std::FILE* stream) { return ZODRAW_ISATTY(ZODRAW_FILENO(stream)) != 0; }
inline bool standardOutputIsTerminal() { return isTerminal(stdout); }

// Image bytes must pass through unchanged (Windows would turn LF into CR LF).
inline void setBinaryMode(std::FILE* stream) {
#if defined(_WIN32)
    _setmode(_fileno(stream), _O_BINARY);
#else
    (void)stream;
#endif
}

}  // namespace zodraw
