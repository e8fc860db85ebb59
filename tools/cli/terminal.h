// The little platform code the tool needs about its standard streams.
#pragma once

#include <cstdio>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max stay functions
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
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

// Whether colour escapes may be written to standard error, a terminal: on
// Windows the console must first be asked to understand them.
inline bool standardErrorTakesColour() {
    if (!isTerminal(stderr)) return false;
#if defined(_WIN32)
    HANDLE console = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (console == INVALID_HANDLE_VALUE || !GetConsoleMode(console, &mode)) return false;
    return SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
#else
    return true;
#endif
}

// Image bytes must pass through unchanged (Windows would turn LF into CR LF).
inline void setBinaryMode(std::FILE* stream) {
#if defined(_WIN32)
    _setmode(_fileno(stream), _O_BINARY);
#else
    (void)stream;
#endif
}

}  // namespace zodraw
