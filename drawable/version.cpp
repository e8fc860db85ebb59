// The version the library was built as, for callers that ask the loaded copy.
#include "drawable/ZoGiXmlDrawStream.h"

const char* ZoDrawStreamVersionText() { return ZODRAWSTREAM_VERSION_STRING; }

ZoDrawStreamVersionNumbers ZoDrawStreamVersion() {
    return {ZODRAWSTREAM_VERSION_MAJOR, ZODRAWSTREAM_VERSION_MINOR, ZODRAWSTREAM_VERSION_PATCH};
}
