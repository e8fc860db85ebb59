// The public encoding helpers: the library's face on the encoding code,
// which itself knows nothing of what the library exports.
#include "drawable/ZoGiXmlDrawStream.h"
#include "encoding/base64.h"
#include "encoding/bitmap.h"

unsigned char* ZoDecodeBase64ToBinary(const char* text, std::uint64_t textLength, std::uint64_t& decodedLength) {
    return decodeBase64Text(text, textLength, decodedLength);
}

char* ZoEncodeBinaryToBase64(const unsigned char* data, std::uint64_t dataLength) {
    return encodeBase64Text(data, dataLength);
}

char* ZoEncodeBitmap(const BITMAPINFO* bitmapInfo) { return encodeBitmapText(bitmapInfo); }

void ZoFreeBuffer(void* buffer) { freeEncodedBuffer(buffer); }
