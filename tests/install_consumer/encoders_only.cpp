// Host-side code that only builds document texts with the encoding
// functions: it uses no symbol of the host library itself.
#include <cstdio>
#include <cstring>

#include "drawable/ZoGiXmlDrawStream.h"

int main() {
    const unsigned char man[] = {'M', 'a', 'n'};
    char* text = ZoEncodeBinaryToBase64(man, sizeof man);
    const bool encoded = std::strcmp(text, "TWFu\n") == 0;
    std::uint64_t length = 0;
    unsigned char* data = ZoDecodeBase64ToBinary(text, std::strlen(text), length);
    const bool decoded = length == sizeof man && std::memcmp(data, man, sizeof man) == 0;
    delete[] data;
    delete[] text;
    if (!encoded || !decoded) {
        std::printf("encoders_only: Base64 round trip differs\n");
        return 1;
    }
    std::printf("encoders_only: ok\n");
    return 0;
}
