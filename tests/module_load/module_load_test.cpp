#include <dlfcn.h>
#include <gtest/gtest.h>

#include "host/zo_rx.h"

namespace {

ZoRxObject* registeredEntry() { return zorxClassDictionary()->findByName(L"ZoGiXmlDrawStream"); }

TEST(ModuleLoad, LoadingRegistersAndUnloadingRemovesTheClass) {
    ASSERT_EQ(registeredEntry(), nullptr);
    void* library = dlopen(ZODRAW_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();

    auto* cls = static_cast<ZoRxClass*>(registeredEntry());
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(cls->isDerivedFrom(static_cast<ZoRxClass*>(zorxClassDictionary()->findByName(L"ZoGiDrawable"))));
    // The library's cached descriptor is the registered one.
    auto** gpDesc = static_cast<ZoRxClass**>(dlsym(library, "_ZN17ZoGiXmlDrawStream6gpDescE"));
    ASSERT_NE(gpDesc, nullptr) << dlerror();
    EXPECT_EQ(*gpDesc, cls);

    ASSERT_EQ(dlclose(library), 0);
    EXPECT_EQ(registeredEntry(), nullptr);

    // Loading again registers again.
    library = dlopen(ZODRAW_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    EXPECT_NE(registeredEntry(), nullptr);
    ASSERT_EQ(dlclose(library), 0);
    EXPECT_EQ(registeredEntry(), nullptr);
}

}  // namespace
