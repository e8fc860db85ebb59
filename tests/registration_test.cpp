// Membership of the drawable in the host's runtime class system.
#include <gtest/gtest.h>

#include "drawable/ZoGiXmlDrawStream.h"
#include "drawable/module_entry.h"

namespace {

// Looks the class up by name in the dictionary and leaves gpDesc alone, so a test can compare the
// registered entry with the cached pointer.
ZoRxObject* registeredEntry() { return zorxClassDictionary()->findByName(L"ZoGiXmlDrawStream"); }

// Every test starts with the class unregistered and nothing cached.
class Registration : public ::testing::Test {
protected:
    void SetUp() override { forget(); }
    void TearDown() override { forget(); }
    // Runs before and after each test, so the delete is also reached with a null entry when
    // nothing is registered. Removing the entry does not reset gpDesc, so it is cleared here too;
    // otherwise the next test would start with a pointer to a class that is gone.
    static void forget() {
        deleteZoRxClass(static_cast<ZoRxClass*>(registeredEntry()));
        ZoGiXmlDrawStream::gpDesc = nullptr;
    }
};

// A class of its own that derives from the drawable class.
class DerivedDrawable : public ZoGiXmlDrawStream {
public:
    // Null except while the cast test runs. That test must set it before a cast asks a
    // DerivedDrawable for its class through isA().
    static ZoRxClass* cls;
    ZoRxClass* isA() const override { return cls; }
};
ZoRxClass* DerivedDrawable::cls = nullptr;

TEST_F(Registration, DescBeforeRegistrationIsNoneAndCachesNothing) {
    EXPECT_EQ(ZoGiXmlDrawStream::desc(), nullptr);
    // A failed lookup must leave the cache empty, so that a later desc() can still find a class
    // registered in the meantime.
    EXPECT_EQ(ZoGiXmlDrawStream::gpDesc, nullptr);
}

TEST_F(Registration, ProcessAttachRegistersUnderTheParent) {
    EXPECT_EQ(DllMain(nullptr, DLL_PROCESS_ATTACH, nullptr), TRUE);
    ZoRxClass* cls = ZoGiXmlDrawStream::desc();
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls, registeredEntry());
    EXPECT_STREQ(cls->name(), L"ZoGiXmlDrawStream");
    EXPECT_TRUE(cls->isDerivedFrom(ZoGiDrawable::desc()));
    EXPECT_TRUE(cls->isDerivedFrom(ZoRxObject::desc()));

    ZoGiXmlDrawStream drawable;
    EXPECT_EQ(drawable.isA(), cls);
    EXPECT_TRUE(drawable.isKindOf(ZoGiDrawable::desc()));
}

TEST_F(Registration, SecondRegistrationRegistersOnce) {
    ZoGiXmlDrawStream::rxInit();
    ZoRxClass* first = ZoGiXmlDrawStream::gpDesc;
    // Counted after the first registration, so the comparison below shows only what the second one
    // adds.
    const int entries = zorxClassDictionary()->numEntries();
    ZoGiXmlDrawStream::rxInit();
    EXPECT_EQ(ZoGiXmlDrawStream::gpDesc, first);
    EXPECT_EQ(registeredEntry(), first);
    EXPECT_EQ(zorxClassDictionary()->numEntries(), entries);
}

TEST_F(Registration, LookupFindsAClassRegisteredByAnother) {
    // Enters the class directly, without rxInit(), so gpDesc is still null and desc() has to find
    // the entry by name and then cache it.
    ZoRxClass* cls = newZoRxClass(L"ZoGiXmlDrawStream", L"ZoGiDrawable", 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(ZoGiXmlDrawStream::desc(), cls);
    EXPECT_EQ(ZoGiXmlDrawStream::gpDesc, cls);
}

TEST_F(Registration, ProcessDetachRemovesTheClassAndThreadsChangeNothing) {
    DllMain(nullptr, DLL_PROCESS_ATTACH, nullptr);
    ZoRxClass* cls = ZoGiXmlDrawStream::gpDesc;
    EXPECT_EQ(DllMain(nullptr, DLL_THREAD_ATTACH, nullptr), TRUE);
    EXPECT_EQ(DllMain(nullptr, DLL_THREAD_DETACH, nullptr), TRUE);
    EXPECT_EQ(registeredEntry(), cls);
    EXPECT_EQ(ZoGiXmlDrawStream::gpDesc, cls);

    EXPECT_EQ(DllMain(nullptr, DLL_PROCESS_DETACH, nullptr), TRUE);
    EXPECT_EQ(registeredEntry(), nullptr);
    // The cached pointer keeps its value; the fixture forgets it.
}

TEST_F(Registration, CastFollowsTheClassHierarchy) {
    DllMain(nullptr, DLL_PROCESS_ATTACH, nullptr);
    DerivedDrawable::cls = newZoRxClass(L"DerivedDrawable", L"ZoGiXmlDrawStream", 0, nullptr, nullptr, nullptr);
    // Called once the derived class is entered, because that class names its parent only by a
    // string.
    zorxBuildClassHierarchy();

    ZoGiXmlDrawStream drawable;
    DerivedDrawable derived;
    ZoRxDictionary unrelated;
    EXPECT_EQ(ZoGiXmlDrawStream::cast(&drawable), &drawable);
    EXPECT_EQ(ZoGiXmlDrawStream::cast(&derived), &derived);
    EXPECT_EQ(ZoGiXmlDrawStream::cast(&unrelated), nullptr);

    // The fixture removes only ZoGiXmlDrawStream, so the derived class has to go here, before its
    // parent does.
    deleteZoRxClass(DerivedDrawable::cls);
    DerivedDrawable::cls = nullptr;
}

TEST_F(Registration, CastOfNullLooksNothingUp) {
    DllMain(nullptr, DLL_PROCESS_ATTACH, nullptr);
    ZoGiXmlDrawStream::gpDesc = nullptr;  // a lookup would fill it again
    EXPECT_EQ(ZoGiXmlDrawStream::cast(nullptr), nullptr);
    EXPECT_EQ(ZoGiXmlDrawStream::gpDesc, nullptr);
    ZoGiXmlDrawStream drawable;
    // Counterpart to the null cast: with a real object the lookup does run and refills gpDesc, so
    // the null check above would have noticed one.
    EXPECT_EQ(ZoGiXmlDrawStream::cast(&drawable), &drawable);
    EXPECT_NE(ZoGiXmlDrawStream::gpDesc, nullptr);
}

TEST_F(Registration, AnotherDescriptorUnderOurNameAborts) {
    // Caches the first descriptor in gpDesc, which the second rxInit() can then find at odds with
    // the dictionary. The death test's statement runs in a child process, so the replacement entry
    // never reaches this process's dictionary.
    ZoGiXmlDrawStream::rxInit();
    // Someone else enters a different class under our name.
    EXPECT_DEATH(
        {
            newZoRxClass(L"ZoGiXmlDrawStream", L"ZoGiDrawable", 0, nullptr, nullptr, nullptr);
            ZoGiXmlDrawStream::rxInit();
        },
        "Class mismatch");
}

}  // namespace
