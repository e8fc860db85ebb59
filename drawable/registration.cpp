// Membership of ZoGiXmlDrawStream in the host's runtime class system, and
// the library entry point that registers and removes the class.
#include "drawable/ZoGiXmlDrawStream.h"
#include "drawable/module_entry.h"

namespace {
const wchar_t kClassName[] = L"ZoGiXmlDrawStream";
const wchar_t kParentClassName[] = L"ZoGiDrawable";
const wchar_t kClassDictionary[] = L"ClassDictionary";

// The descriptor entered under our name in the class dictionary, or null.
ZoRxClass* lookUpRegisteredClass() {
    // The lookup takes two steps, the class dictionary in the system registry and then our entry
    // in it, and nothing is cached here, so the answer reflects the dictionary as it is now.
    ZoRxDictionary* registry = zorxSysRegistry();
    if (registry == nullptr) return nullptr;
    auto* classes = static_cast<ZoRxDictionary*>(registry->findByName(kClassDictionary));
    if (classes == nullptr) return nullptr;
    return static_cast<ZoRxClass*>(classes->findByName(kClassName));
}
}  // namespace

ZoRxClass* ZoGiXmlDrawStream::gpDesc = nullptr;

ZoRxClass* ZoGiXmlDrawStream::desc() {
    // Only a non-null result sticks: a call made before the class is registered returns null, and
    // the next call searches again.
    if (gpDesc != nullptr) return gpDesc;
    gpDesc = lookUpRegisteredClass();
    return gpDesc;
}

ZoRxClass* ZoGiXmlDrawStream::isA() const { return desc(); }

// Decides by the runtime class descriptor, not by C++ RTTI; a null object, or one without a
// descriptor, gives null. The result drops the const of the argument.
ZoGiXmlDrawStream* ZoGiXmlDrawStream::cast(const ZoRxObject* object) {
    if (object == nullptr) return nullptr;
    ZoRxClass* mine = desc();
    ZoRxClass* theirs = object->isA();
    if (theirs == nullptr || !theirs->isDerivedFrom(mine)) return nullptr;
    return static_cast<ZoGiXmlDrawStream*>(const_cast<ZoRxObject*>(object));
}

void ZoGiXmlDrawStream::rxInit() {
    // A remembered descriptor that is still registered makes a repeated call do nothing. A
    // different one under our name aborts, and a missing one leads to a new registration below.
    if (gpDesc != nullptr) {
        ZoRxClass* registered = lookUpRegisteredClass();
        if (registered == gpDesc) return;
        if (registered != nullptr) zorx_abort(L"Class mismatch");
    }
    gpDesc = newZoRxClass(kClassName, kParentClassName, 0, nullptr, nullptr, nullptr);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    switch (reason) {
        case DLL_PROCESS_ATTACH:
            ZoGiXmlDrawStream::rxInit();
            zorxBuildClassHierarchy();
            break;
        case DLL_PROCESS_DETACH:
            // Going through desc() rather than gpDesc also finds a registered class whose
            // descriptor was not yet remembered.
            deleteZoRxClass(ZoGiXmlDrawStream::desc());
            break;
        default:
            break;  // thread notifications change nothing
    }
    return TRUE;
}
