/*
 * Loads the library at run time and checks that its class is in the host's dictionary exactly
 * while the library is loaded. Four small wrappers hide the platform's loader, and registeredEntry
 * looks the class up afresh at each stage. The test runs one strict sequence of load, look up,
 * unload and load again, because each step starts from the state the last one left in the
 * dictionary.
 */
#include <gtest/gtest.h>

#include "host/zo_rx.h"
#include "module_load/member_names.h"

// The platform's loader: on Windows it calls the library's DllMain itself.
#if defined(_WIN32)
#  include <windows.h>
#  include <string>
using Library = HMODULE;
Library loadLibrary() { return LoadLibraryA(ZODRAW_LIBRARY_PATH); }
void* findSymbol(Library library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(library, name));
}
bool unloadLibrary(Library library) { return FreeLibrary(library) != 0; }
std::string loaderError() { return "error " + std::to_string(GetLastError()); }
#else
#  include <dlfcn.h>
using Library = void*;
// RTLD_NOW makes an unresolved symbol fail here and not at a later call; RTLD_LOCAL keeps the
// library's symbols out of the global scope, so they are found through the handle.
Library loadLibrary() { return dlopen(ZODRAW_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL); }
void* findSymbol(Library library, const char* name) { return dlsym(library, name); }
bool unloadLibrary(Library library) { return dlclose(library) == 0; }
const char* loaderError() { return dlerror(); }
#endif

namespace {

ZoRxObject* registeredEntry() { return zorxClassDictionary()->findByName(L"ZoGiXmlDrawStream"); }

TEST(ModuleLoad, LoadingRegistersAndUnloadingRemovesTheClass) {
    // Without this, an entry that was there beforehand would make the later checks pass without
    // the load having done anything.
    ASSERT_EQ(registeredEntry(), nullptr);
    Library library = loadLibrary();
    ASSERT_NE(library, nullptr) << loaderError();

    auto* cls = static_cast<ZoRxClass*>(registeredEntry());
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(cls->isDerivedFrom(static_cast<ZoRxClass*>(zorxClassDictionary()->findByName(L"ZoGiDrawable"))));
    // The library's cached descriptor is the registered one.
    auto** gpDesc = static_cast<ZoRxClass**>(findSymbol(library, member_names::kGpDesc));
    // The symbol is the static pointer variable itself, hence the extra level of indirection. It
    // lives in the library's memory, so it may be read only before the unload.
    ASSERT_NE(gpDesc, nullptr) << loaderError();
    EXPECT_EQ(*gpDesc, cls);

    ASSERT_TRUE(unloadLibrary(library));
    EXPECT_EQ(registeredEntry(), nullptr);

    // Loading again registers again.
    library = loadLibrary();
    ASSERT_NE(library, nullptr) << loaderError();
    EXPECT_NE(registeredEntry(), nullptr);
    ASSERT_TRUE(unloadLibrary(library));
    EXPECT_EQ(registeredEntry(), nullptr);
}

}  // namespace
