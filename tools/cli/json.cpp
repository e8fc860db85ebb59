/*
 * Turns a byte string into a quoted JSON string in one pass, byte by byte.
 */
#include "tools/cli/json.h"

#include <cstdio>

namespace zodraw {

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        // Bytes from 0x80 up would be negative where char is signed and fall into the
        // control-character branch; unsigned, they are copied unchanged.
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace zodraw
