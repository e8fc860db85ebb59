#include "encoding/base64.h"

// Every buffer the encoding functions return is an array of bytes from
// new[]; releasing it here keeps allocation and release in one C runtime.
void freeEncodedBuffer(void* buffer) {
    delete[] static_cast<unsigned char*>(buffer);
}
