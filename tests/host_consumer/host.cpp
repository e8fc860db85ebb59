// A host as one built with Microsoft's compiler would treat the plug-in,
// built apart from the plug-in against the installed headers and the host
// SDK alone (it does not link ZoDrawStream.lib):
//
//   - it loads the DLL with LoadLibrary, which registers the class;
//   - it finds the class in the class dictionary, and the plug-in's members
//     by their MSVC names with GetProcAddress;
//   - it creates the drawable (its own operator new, the exported
//     constructor), then knows it only as a ZoGiDrawable: it sets its
//     attributes and draws it through the base class's virtual table, on a
//     world draw and a viewport draw whose every virtual function records
//     its call, so that a call that landed in the wrong slot shows;
//   - it deletes it through the base-class pointer: the scalar deleting
//     destructor in the plug-in's virtual table runs the plug-in's
//     destructor and frees the object on the C runtime's heap, so the heap
//     holds as many blocks afterwards as before;
//   - it encodes with ZoEncodeBinaryToBase64 and frees with ZoFreeBuffer, and
//     catches the std::bad_alloc of an encoding too large to allocate.
//
// Prints "host: ok" and returns 0, or names what failed.
#include <windows.h>

#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <typeinfo>

#include "drawable/ZoGiXmlDrawStream.h"  // the class's size, which its creator needs
#include "host/zo_gi.h"

#if !defined(_MSC_VER)
#  error "this host is built with the MSVC C++ ABI"
#endif

// The exceptions that may cross between the plug-in and the host are laid
// out as Microsoft's: a virtual table pointer, the message and whether to
// free it; type_info as the type descriptors the compiler emits.
static_assert(sizeof(std::exception) == 3 * sizeof(void*), "std::exception as Microsoft lays it out");
static_assert(sizeof(std::bad_alloc) == sizeof(std::exception), "std::bad_alloc adds nothing");
static_assert(sizeof(type_info) == 3 * sizeof(void*), "type_info as the type descriptors");

namespace {

constexpr char kConstructor[] = "??0ZoGiXmlDrawStream@@QEAA@XZ";
constexpr char kSetXmlString[] = "?setXmlString@ZoGiXmlDrawStream@@QEAAXPEBD@Z";
constexpr char kGetIdNameByGsMarker[] = "?getIdNameByGsMarker@ZoGiXmlDrawStream@@QEBAPEBD_J@Z";
constexpr char kGpDesc[] = "?gpDesc@ZoGiXmlDrawStream@@2PEAVZoRxClass@@EA";
constexpr char kEncodeBase64[] = "?ZoEncodeBinaryToBase64@@YAPEADPEBE_K@Z";
constexpr char kFreeBuffer[] = "?ZoFreeBuffer@@YAXPEAX@Z";

// A 2 x 1 PNG file (red, green), Base64 as in an "image" element.
constexpr char kDocument[] =
    "<drawable cursor='select'>"
    "<graphics id='wall:1' color='#FF0000' lineweight='25' linetype='Dashed'>"
    "<line start='0,0,0' end='10,0,0'/>"
    "<polyline isClosed='true'><vertices><vertex>0,0,0</vertex><vertex>4,0,0</vertex>"
    "<vertex>4,3,0</vertex></vertices></polyline>"
    "</graphics>"
    "<graphics id='tree:2' color='#00FF00' filled='true'>"
    "<circle center='5,5,0' radius='2.5'/>"
    "<transform><matrix><origin>1,2,3</origin><xAxis>1,0,0</xAxis><yAxis>0,1,0</yAxis><zAxis>0,0,1</zAxis>"
    "</matrix><graphics><line start='0,0,0' end='1,1,0'/></graphics></transform>"
    "<scaleTransform type='Screen' extents='2,2,1'><graphics><line start='0,0,0' end='1,0,0'/></graphics>"
    "</scaleTransform>"
    "<image position='1,1,0' uDir='1,0,0' vDir='0,1,0' srcWidth='2' srcHeight='1' xOffset='0' yOffset='0'>"
    "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAADklEQVR4nGP4z8DwHwQBEPgD/U6VwW8AAAAASUVORK5CYII="
    "</image>"
    "</graphics>"
    "</drawable>";

std::string format(const char* what, double a = 0, double b = 0, double c = 0) {
    char text[128];
    std::snprintf(text, sizeof text, "%s(%g,%g,%g) ", what, a, b, c);
    return text;
}

class RecordingSink : public ZoGiGeometrySink {
public:
    std::string calls;
    bool pushMatrixTransform(const ZoGeMatrix3d& m) override {
        calls += format("pushMatrixTransform", m.entry[0][3], m.entry[1][3], m.entry[2][3]);
        return true;
    }
    ZoGeMatrix3d pushPositionTransform(std::int32_t behaviour, const ZoGePoint3d& p) override {
        calls += format("pushPositionTransform", behaviour, p.x, p.y);
        return ZoGeMatrix3d();
    }
    ZoGeMatrix3d pushScaleTransform(std::int32_t behaviour, const ZoGePoint3d& e) override {
        calls += format("pushScaleTransform", behaviour, e.x, e.z);
        return ZoGeMatrix3d();
    }
    ZoGeMatrix3d pushScaleTransform2d(std::int32_t behaviour, double width, double height) override {
        calls += format("pushScaleTransform2d", behaviour, width, height);
        return ZoGeMatrix3d();
    }
    ZoGeMatrix3d pushOrientationTransform(std::int32_t behaviour) override {
        calls += format("pushOrientationTransform", behaviour);
        return ZoGeMatrix3d();
    }
    bool popTransform() override {
        calls += "popTransform ";
        return true;
    }
    bool drawPolyline(std::int32_t count, const ZoGePoint3d* points, const ZoGeVector3d*,
                      std::int64_t marker) override {
        calls += format("drawPolyline", count, points[count - 1].x, static_cast<double>(marker));
        return true;
    }
    bool drawPolygon(std::int32_t count, const ZoGePoint3d* points) override {
        calls += format("drawPolygon", count, points[count - 1].x, points[count - 1].y);
        return true;
    }
    bool drawCircle(const ZoGePoint3d& centre, double radius, const ZoGeVector3d& normal) override {
        calls += format("drawCircle", centre.x, radius, normal.z);
        return true;
    }
    bool drawImage(const ZoGiPixelImage& image, const ZoGePoint3d&, const ZoGeVector3d&, const ZoGeVector3d&,
                   std::int32_t mode) override {
        // Blue, green, red, alpha: the first pixel is red, the second green.
        const bool pixels = image.width() == 2 && image.height() == 1 && image.pixels() &&
                            image.pixels()[0] == 0xFFFF0000u && image.pixels()[1] == 0xFF00FF00u;
        calls += format(pixels ? "drawImage" : "drawImageWrongPixels", image.width(), image.height(), mode);
        return true;
    }
};

class RecordingTraits : public ZoGiDrawableTraits {
public:
    std::string* calls = nullptr;
    ZoCmEntityColor color;
    std::int32_t weight = 0, fill = 0, lineType = 0;
    ZoCmEntityColor currentColor() const override { return color; }
    void applyColor(const ZoCmEntityColor& c) override {
        color = c;
        *calls += format("applyColor", c.red(), c.green(), c.blue());
    }
    std::int32_t currentLineWeight() const override { return weight; }
    void applyLineWeight(std::int32_t w) override {
        weight = w;
        *calls += format("applyLineWeight", w);
    }
    std::int32_t currentFill() const override { return fill; }
    void applyFill(std::int32_t f) override {
        fill = f;
        *calls += format("applyFill", f);
    }
    void applyMarker(std::int64_t marker) override { *calls += format("applyMarker", static_cast<double>(marker)); }
    std::int32_t currentLineType() const override { return lineType; }
    void applyLineType(std::int32_t code) override {
        lineType = code;
        *calls += format("applyLineType", code);
    }
};

class WorldDraw : public ZoGiWorldDraw {
public:
    RecordingSink sink;
    RecordingTraits traits;
    WorldDraw() { traits.calls = &sink.calls; }
    ZoGiEntityTraits* currentTraits() const override { return const_cast<RecordingTraits*>(&traits); }
    ZoGiGeometrySink* geometrySink() const override { return const_cast<RecordingSink*>(&sink); }
};

class ViewportDraw : public ZoGiViewportDraw {
public:
    RecordingSink sink;
    RecordingTraits traits;
    ViewportDraw() { traits.calls = &sink.calls; }
    ZoGiEntityTraits* currentTraits() const override { return const_cast<RecordingTraits*>(&traits); }
    ZoGiGeometrySink* geometrySink() const override { return const_cast<RecordingSink*>(&sink); }
};

// Blocks in use on the C runtime's heap.
long usedHeapBlocks() {
    long used = 0;
    _HEAPINFO entry{};
    int status;
    while ((status = _heapwalk(&entry)) == _HEAPOK) {
        if (entry._useflag == _USEDENTRY) ++used;
    }
    return status == _HEAPEND ? used : -1;
}

int fail(const char* what, const std::string& detail = std::string()) {
    std::printf("host: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
    return 1;
}

// Members are called with the object first (x64 has one calling convention).
using Constructor = ZoGiXmlDrawStream* (*)(void* self);
using SetXmlString = void (*)(void* self, const char* text);
using GetIdNameByGsMarker = const char* (*)(const void* self, std::int64_t marker);
using EncodeBase64 = char* (*)(const unsigned char* data, std::uint64_t length);
using FreeBuffer = void (*)(void* buffer);

struct Plugin {
    Constructor construct;
    SetXmlString setXmlString;
    GetIdNameByGsMarker getIdNameByGsMarker;
};

// What the plug-in's creator does: memory of the class's size from its own
// operator new, then the exported constructor. The host keeps only the base.
ZoGiDrawable* createDrawable(const Plugin& plugin) {
    void* memory = ::operator new(sizeof(ZoGiXmlDrawStream));
    return plugin.construct(memory);
}

// The calls of a world draw of kDocument, in order: those of the Linux
// build's trace of the same document (zodraw trace), in this host's words.
const char* const kExpectedWorld =
    "applyMarker(1,0,0) applyColor(255,0,0) applyLineWeight(25,0,0) applyLineType(1,0,0) "
    "drawPolyline(2,10,-1) drawPolygon(3,4,3) applyColor(0,0,0) applyMarker(0,0,0) applyLineType(0,0,0) "
    "applyLineWeight(0,0,0) applyMarker(2,0,0) applyColor(0,255,0) applyFill(1,0,0) drawCircle(5,2.5,1) "
    "pushMatrixTransform(1,2,3) drawPolyline(2,1,-1) popTransform pushScaleTransform(2,2,1) "
    "drawPolyline(2,1,-1) popTransform pushPositionTransform(0,1,1) pushOrientationTransform(1,0,0) "
    "pushScaleTransform2d(2,2,1) drawImage(2,1,2) popTransform popTransform popTransform applyColor(0,0,0) "
    "applyMarker(0,0,0) applyFill(0,0,0) ";

// One drawable's life: created, drawn on a world and a viewport draw,
// deleted through the base class; everything else it allocated is gone
// when this returns. 0, or what fail() returned.
int drawOnce(const Plugin& plugin, ZoRxClass* cls) {
    ZoGiDrawable* drawable = createDrawable(plugin);
    plugin.setXmlString(drawable, kDocument);

    if (!drawable->isKindOf(cls)) return fail("isA through the virtual table is not the registered class");
    RecordingTraits attributes;
    std::string attributeCalls;
    attributes.calls = &attributeCalls;
    drawable->setAttributes(&attributes);

    WorldDraw world;
    if (!drawable->worldDraw(&world)) return fail("worldDraw reported failure");
    if (world.sink.calls != kExpectedWorld) return fail("world draw calls", world.sink.calls);
    const char* id = plugin.getIdNameByGsMarker(drawable, 2);
    if (!id || std::strcmp(id, "tree:2") != 0) return fail("marker 2 does not name tree:2");

    DidazOD::setIs3DView(false);
    ViewportDraw viewport;
    drawable->viewportDraw(&viewport);
    if (viewport.sink.calls.find("drawImage(2,1,2)") == std::string::npos)
        return fail("viewport draw calls", viewport.sink.calls);

    delete drawable;  // the scalar deleting destructor, from the plug-in's virtual table
    return 0;
}

}  // namespace

int main() {
    HMODULE library = LoadLibraryA("ZoDrawStream.dll");
    if (!library) return fail("LoadLibrary failed", std::to_string(GetLastError()));

    // The registration: the class entered under its name, derived from ZoGiDrawable.
    auto* cls = static_cast<ZoRxClass*>(zorxClassDictionary()->findByName(L"ZoGiXmlDrawStream"));
    if (!cls) return fail("the class is not registered");
    if (!cls->isDerivedFrom(ZoGiDrawable::desc())) return fail("the class does not derive from ZoGiDrawable");
    auto** gpDesc = reinterpret_cast<ZoRxClass**>(GetProcAddress(library, kGpDesc));
    if (!gpDesc || *gpDesc != cls) return fail("gpDesc is not the registered class");

    Plugin plugin{};
    plugin.construct = reinterpret_cast<Constructor>(GetProcAddress(library, kConstructor));
    plugin.setXmlString = reinterpret_cast<SetXmlString>(GetProcAddress(library, kSetXmlString));
    plugin.getIdNameByGsMarker =
        reinterpret_cast<GetIdNameByGsMarker>(GetProcAddress(library, kGetIdNameByGsMarker));
    auto encode = reinterpret_cast<EncodeBase64>(GetProcAddress(library, kEncodeBase64));
    auto freeBuffer = reinterpret_cast<FreeBuffer>(GetProcAddress(library, kFreeBuffer));
    if (!plugin.construct || !plugin.setXmlString || !plugin.getIdNameByGsMarker || !encode || !freeBuffer)
        return fail("a member is not exported under its MSVC name");

    // The first round warms the library's per-process draw cache, which
    // outlives drawables; the second must leave the heap as it found it.
    for (int round = 0; round < 2; ++round) {
        const long blocksBefore = usedHeapBlocks();
        if (const int failed = drawOnce(plugin, cls)) return failed;
        const long blocksAfter = usedHeapBlocks();
        if (blocksBefore < 0 || blocksAfter < 0) return fail("the heap is damaged");
        if (round == 1 && blocksAfter != blocksBefore)
            return fail("deleting the drawable left heap blocks",
                        std::to_string(blocksBefore) + " before, " + std::to_string(blocksAfter) + " after");
    }

    const unsigned char man[] = {'M', 'a', 'n'};
    const long blocksBefore = usedHeapBlocks();
    char* text = encode(man, sizeof man);
    const bool encoded = text && std::strcmp(text, "TWFu\n") == 0;
    freeBuffer(text);
    if (!encoded) return fail("Base64 encoding differs");
    if (usedHeapBlocks() != blocksBefore) return fail("ZoFreeBuffer left the buffer on the heap");

    // A buffer that cannot be allocated: the plug-in's std::bad_alloc crosses
    // into the host as the exception its contract names, caught by type
    // (Microsoft's exception handling matches the plug-in's RTTI by name).
    bool caught = false;
    try {
        freeBuffer(encode(man, std::uint64_t{1} << 50));
    } catch (const std::bad_alloc& error) {
        caught = std::strcmp(error.what(), "bad allocation") == 0;
    }
    if (!caught) return fail("encoding a petabyte did not throw std::bad_alloc into the host");

    if (!FreeLibrary(library)) return fail("FreeLibrary failed");
    if (zorxClassDictionary()->findByName(L"ZoGiXmlDrawStream")) return fail("unloading left the class registered");
    std::printf("host: ok\n");
    return 0;
}
