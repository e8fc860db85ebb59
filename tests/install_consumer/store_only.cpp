// Host-side code that only creates a drawable and stores its text (the host
// draws it later): it uses no symbol of the host library itself.
#include <cstdio>
#include <cstring>

#include "drawable/ZoGiXmlDrawStream.h"

int main() {
    const char* document = "<drawable cursor='select'><graphics><line start='0,0,0' end='1,0,0'/></graphics></drawable>";
    ZoGiXmlDrawStream drawable;
    drawable.setXmlString(document);
    const ZoGiXmlDrawStream copy(drawable);
    if (std::strcmp(copy.xmlString(), document) != 0 || copy.getIdNameByGsMarker(1) != nullptr) {
        std::printf("store_only: the stored text differs\n");
        return 1;
    }
    std::printf("store_only: ok\n");
    return 0;
}
