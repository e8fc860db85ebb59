// Threads that drew outlive the library: a host loads the plug-in, draws on
// several threads, unloads it, and only then do those threads end. Nothing
// of the library may run after it is gone (a thread-exit hook left in an
// unloaded library crashes the host), and nothing may leak, however many
// threads come and go (the sanitizer build's leak check sees this test's
// whole process).
//
// The library is loaded at run time, as a host loads it, so the drawable is
// made through the library's exported members found by name.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "host/zo_gi.h"
#include "module_load/member_names.h"

#if defined(_WIN32)
#  include <windows.h>
using Library = HMODULE;
Library loadLibrary() { return LoadLibraryA(ZODRAW_LIBRARY_PATH); }
void* findSymbol(Library library, const char* name) { return reinterpret_cast<void*>(GetProcAddress(library, name)); }
bool unloadLibrary(Library library) { return FreeLibrary(library) != 0; }
#else
#  include <dlfcn.h>
using Library = void*;
Library loadLibrary() { return dlopen(ZODRAW_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL); }
void* findSymbol(Library library, const char* name) { return dlsym(library, name); }
bool unloadLibrary(Library library) { return dlclose(library) == 0; }
#endif

namespace {

// The members a host calls, as the library exports them.
struct Members {
    void (*construct)(ZoGiXmlDrawStream*) = nullptr;
    void (*destroy)(ZoGiXmlDrawStream*) = nullptr;
    void (*setXmlString)(ZoGiXmlDrawStream*, const char*) = nullptr;
    const char* (*lookUp)(const ZoGiXmlDrawStream*, std::int64_t) = nullptr;

    explicit Members(Library library) {
        // Members take the object as their first argument in both ABIs on x86-64.
        construct = reinterpret_cast<decltype(construct)>(findSymbol(library, member_names::kConstructor));
        destroy = reinterpret_cast<decltype(destroy)>(findSymbol(library, member_names::kDestructor));
        setXmlString = reinterpret_cast<decltype(setXmlString)>(findSymbol(library, member_names::kSetXmlString));
        lookUp = reinterpret_cast<decltype(lookUp)>(findSymbol(library, member_names::kGetIdNameByGsMarker));
    }
    bool complete() const { return construct && destroy && setXmlString && lookUp; }
};

// A world draw that counts the polylines drawn on it.
class CountingSink : public ZoGiGeometrySink {
public:
    bool pushMatrixTransform(const ZoGeMatrix3d&) override { return true; }
    ZoGeMatrix3d pushPositionTransform(std::int32_t, const ZoGePoint3d&) override { return ZoGeMatrix3d(); }
    ZoGeMatrix3d pushScaleTransform(std::int32_t, const ZoGePoint3d&) override { return ZoGeMatrix3d(); }
    ZoGeMatrix3d pushScaleTransform2d(std::int32_t, double, double) override { return ZoGeMatrix3d(); }
    ZoGeMatrix3d pushOrientationTransform(std::int32_t) override { return ZoGeMatrix3d(); }
    bool popTransform() override { return true; }
    bool drawPolyline(std::int32_t, const ZoGePoint3d*, const ZoGeVector3d*, std::int64_t) override {
        ++polylines;
        return true;
    }
    bool drawPolygon(std::int32_t, const ZoGePoint3d*) override { return true; }
    bool drawCircle(const ZoGePoint3d&, double, const ZoGeVector3d&) override { return true; }
    bool drawImage(const ZoGiPixelImage&, const ZoGePoint3d&, const ZoGeVector3d&, const ZoGeVector3d&,
                   std::int32_t) override {
        return true;
    }
    int polylines = 0;
};

class PlainTraits : public ZoGiEntityTraits {
public:
    ZoCmEntityColor currentColor() const override { return color_; }
    void applyColor(const ZoCmEntityColor& color) override { color_ = color; }
    std::int32_t currentLineWeight() const override { return 0; }
    void applyLineWeight(std::int32_t) override {}
    std::int32_t currentFill() const override { return 0; }
    void applyFill(std::int32_t) override {}
    void applyMarker(std::int64_t) override {}

private:
    ZoCmEntityColor color_{};
};

class CountingWorldDraw : public ZoGiWorldDraw {
public:
    ZoGiEntityTraits* currentTraits() const override { return &traits_; }
    ZoGiGeometrySink* geometrySink() const override { return &sink_; }
    int polylines() const { return sink_.polylines; }

private:
    mutable PlainTraits traits_;
    mutable CountingSink sink_;
};

std::string wallDocument(int thread) {
    return "<drawable><graphics id='wall " + std::to_string(thread) +
           "'><line start='0,0,0' end='4,0,0'/><polyline><vertices><vertex>0,0,0</vertex><vertex>0,3,0</vertex>"
           "</vertices></polyline></graphics></drawable>";
}

// Draws a drawable of its own `draws` times; returns whether every draw drew
// both polylines and recorded the id.
bool drawOnThisThread(const Members& members, int thread, int draws) {
    alignas(ZoGiXmlDrawStream) unsigned char storage[sizeof(ZoGiXmlDrawStream)];
    auto* drawable = reinterpret_cast<ZoGiXmlDrawStream*>(storage);
    members.construct(drawable);
    const std::string document = wallDocument(thread);
    members.setXmlString(drawable, document.c_str());
    bool right = true;
    for (int i = 0; i < draws; ++i) {
        CountingWorldDraw world;
        right = drawable->worldDraw(&world) && right;  // the host's entry, the library's draw
        right = world.polylines() == 2 && right;
        const char* id = members.lookUp(drawable, 1);
        right = id != nullptr && std::string(id) == "wall " + std::to_string(thread) && right;
    }
    members.destroy(drawable);
    return right;
}

TEST(ThreadsOutliveLibrary, ThreadsThatDrewEndAfterTheLibraryIsUnloaded) {
    for (int round = 0; round < 3; ++round) {
        Library library = loadLibrary();
        ASSERT_NE(library, nullptr);
        const Members members(library);
        ASSERT_TRUE(members.complete());

        constexpr int kThreads = 8;
        std::mutex mutex;
        std::condition_variable changed;
        int drawn = 0;
        bool unloaded = false;
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                if (!drawOnThisThread(members, t, 200)) ++wrong;
                std::unique_lock<std::mutex> lock(mutex);
                ++drawn;
                changed.notify_all();
                // Stay alive until the library is gone, then end.
                changed.wait(lock, [&] { return unloaded; });
            });
        }
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return drawn == kThreads; });
        }
        ASSERT_TRUE(unloadLibrary(library));
        {
            const std::lock_guard<std::mutex> lock(mutex);
            unloaded = true;
        }
        changed.notify_all();
        for (std::thread& thread : threads) thread.join();
        EXPECT_EQ(wrong.load(), 0) << "round " << round;
    }
}

TEST(ThreadsOutliveLibrary, ThousandsOfShortLivedThreads) {
    Library library = loadLibrary();
    ASSERT_NE(library, nullptr);
    const Members members(library);
    ASSERT_TRUE(members.complete());
    std::atomic<int> wrong{0};
    constexpr int kBatches = 100, kThreadsPerBatch = 20;
    for (int batch = 0; batch < kBatches; ++batch) {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreadsPerBatch; ++t)
            threads.emplace_back([&, t] {
                if (!drawOnThisThread(members, t, 2)) ++wrong;
            });
        for (std::thread& thread : threads) thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    ASSERT_TRUE(unloadLibrary(library));
}

}  // namespace
