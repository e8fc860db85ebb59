// The encodings that libxml2 reads by itself everywhere (UTF-8, UTF-16,
// ISO-8859-1 to -16 when built without iconv) and windows-1252, the encoding
// Windows software commonly declares, which without iconv it lacks.
//
// A libxml2 with iconv (Linux) already reads windows-1252: then nothing is
// registered, so that the process-wide handler table of a shared libxml2 is
// left as it is. Where it is missing, libxml2 is the plug-in's private copy.
#include "xml/xml_encodings.h"

#include <libxml/encoding.h>

#include <cstdint>

namespace {

constexpr char kWindows1252[] = "WINDOWS-1252";  // libxml2 upper-cases names to match
constexpr char kWindows1252Alias[] = "CP1252";

// Code points of 0x80 to 0x9F; 0 for the five bytes windows-1252 leaves
// undefined, which are errors, as for iconv. 0xA0 to 0xFF are ISO-8859-1.
constexpr std::uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::uint16_t codePoint(unsigned char byte) {
    if (byte < 0x80 || byte >= 0xA0) return byte;
    return kHighControls[byte - 0x80];
}

// libxml2's input converter contract: converts what fits of *inLength bytes
// into *outLength bytes of UTF-8, sets both to what was consumed and
// produced, and returns the bytes produced, or -2 at an undefined byte.
int windows1252ToUtf8(unsigned char* out, int* outLength, const unsigned char* in, int* inLength) {
    if (out == nullptr || outLength == nullptr || inLength == nullptr) return -1;
    if (in == nullptr) {  // a reset: no state to reset
        *outLength = 0;
        *inLength = 0;
        return 0;
    }
    const unsigned char* const inStart = in;
    const unsigned char* const inEnd = in + *inLength;
    unsigned char* const outStart = out;
    unsigned char* const outEnd = out + *outLength;
    int result = 0;
    while (in < inEnd) {
        const std::uint16_t c = codePoint(*in);
        if (c == 0 && *in != 0) {
            result = -2;
            break;
        }
        const int size = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        if (outEnd - out < size) break;
        if (size == 1) {
            *out++ = static_cast<unsigned char>(c);
        } else if (size == 2) {
            *out++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else {
            *out++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *out++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
        ++in;
    }
    *inLength = static_cast<int>(in - inStart);
    *outLength = static_cast<int>(out - outStart);
    return result < 0 ? result : *outLength;
}

bool available(const char* name) {
    xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(name);
    if (handler == nullptr) return false;
    xmlCharEncCloseFunc(handler);  // frees an iconv handler; a built-in one stays
    return true;
}

}  // namespace

void registerMissingXmlEncodings() {
    if (available(kWindows1252)) return;
    // Registered in libxml2's table, which owns it from here on.
    if (xmlNewCharEncodingHandler(kWindows1252, windows1252ToUtf8, nullptr) == nullptr) return;
    xmlAddEncodingAlias(kWindows1252, kWindows1252Alias);
}
