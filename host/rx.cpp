/*
 * Keeps the run-time class system: a process-wide dictionary maps class names to descriptors, and
 * each descriptor points to its parent's. Type queries walk those parent links. A newly entered
 * class has its parent known by name alone, so the hierarchy must be built after registration
 * before queries on it can reach its ancestors. The dictionaries hold plain pointers and free
 * nothing when an entry is replaced or removed.
 */
#include "host/zo_rx.h"

#include <cstdio>
#include <cstdlib>

// Gives the registry's functions access to the inner state of classes and dictionaries.
class ZoRxRegistryAccess {
public:
    static std::map<std::wstring, ZoRxObject*>& entries(ZoRxDictionary& d) { return d.entries_; }
    static ZoRxClass*& parent(ZoRxClass& c) { return c.parent_; }
    static const std::wstring& parentName(const ZoRxClass& c) { return c.parentName_; }
};

namespace {

const wchar_t kClassDictionaryName[] = L"ClassDictionary";

// The registry lives for the whole process and is never freed: libraries
// unloaded at exit still remove their classes from it after static
// destructors have run.
struct Registry {
    ZoRxDictionary system;
    ZoRxDictionary classes;
};

ZoRxClass* enterHostClass(ZoRxDictionary& classes, const wchar_t* name, const wchar_t* parent) {
    ZoRxClass* cls = new ZoRxClass(name, parent);
    classes.atPut(name, cls);
    return cls;
}

// Declared early because the registry's initialiser needs it. It takes the dictionary as a
// parameter, since calling registry() from inside that initialiser would re-enter a static still
// being initialised.
void linkClasses(ZoRxDictionary& classes);

Registry& registry() {
    static Registry* instance = [] {
        Registry* r = new Registry;
        // The class dictionary is a member of the registry, entered here by address, so it must
        // not be deleted through the system dictionary.
        r->system.atPut(kClassDictionaryName, &r->classes);
        enterHostClass(r->classes, L"ZoRxObject", L"");
        enterHostClass(r->classes, L"ZoRxClass", L"ZoRxObject");
        enterHostClass(r->classes, L"ZoRxDictionary", L"ZoRxObject");
        enterHostClass(r->classes, L"ZoGiDrawable", L"ZoRxObject");
        enterHostClass(r->classes, L"ZoGiEntityTraits", L"ZoRxObject");
        enterHostClass(r->classes, L"ZoGiDrawableTraits", L"ZoGiEntityTraits");
        enterHostClass(r->classes, L"ZoGiCommonDraw", L"ZoRxObject");
        enterHostClass(r->classes, L"ZoGiWorldDraw", L"ZoGiCommonDraw");
        enterHostClass(r->classes, L"ZoGiViewportDraw", L"ZoGiCommonDraw");
        // Links the host classes at once, so that queries on them work before anyone calls
        // zorxBuildClassHierarchy.
        linkClasses(r->classes);
        return r;
    }();
    return *instance;
}

}  // namespace

// Host classes look their descriptors up by name; they are entered at the
// registry's creation and never removed.
ZoRxClass* zoHostClass(const wchar_t* name) {
    // The cast relies on the class dictionary holding nothing but class descriptors. An unknown
    // name yields null.
    return static_cast<ZoRxClass*>(registry().classes.findByName(name));
}

ZoRxObject::~ZoRxObject() = default;

ZoRxClass* ZoRxObject::desc() {
    static ZoRxClass* cls = zoHostClass(L"ZoRxObject");
    return cls;
}

ZoRxClass* ZoRxObject::isA() const { return desc(); }
ZoRxObject* ZoRxObject::clone() const { return nullptr; }
bool ZoRxObject::copyFrom(const ZoRxObject*) { return false; }
bool ZoRxObject::isEqualTo(const ZoRxObject* other) const { return other == this; }
// Orders objects by address, not content: the result is 1 when the other object lies lower in
// memory and -1 otherwise.
int ZoRxObject::comparedTo(const ZoRxObject* other) const {
    return other == this ? 0 : (other < this ? 1 : -1);
}
// Answers with this same object, constness cast away, when its class is or derives from the one
// asked for; no copy is made.
ZoRxObject* ZoRxObject::subQueryX(const ZoRxClass* protocolClass) const {
    return isKindOf(protocolClass) ? const_cast<ZoRxObject*>(this) : nullptr;
}
bool ZoRxObject::isKindOf(const ZoRxClass* cls) const {
    const ZoRxClass* mine = isA();
    return mine != nullptr && mine->isDerivedFrom(cls);
}

ZoRxClass::ZoRxClass(const wchar_t* name, const wchar_t* parentName)
    : name_(name ? name : L""), parentName_(parentName ? parentName : L"") {}

ZoRxClass* ZoRxClass::desc() {
    static ZoRxClass* cls = zoHostClass(L"ZoRxClass");
    return cls;
}
ZoRxClass* ZoRxClass::isA() const { return desc(); }

// A class counts as derived from itself. From ZoGiWorldDraw the walk visits ZoGiCommonDraw, then
// ZoRxObject. Descriptors are compared by address, so another descriptor of the same name does not
// match.
bool ZoRxClass::isDerivedFrom(const ZoRxClass* other) const {
    if (other == nullptr) return false;
    for (const ZoRxClass* c = this; c != nullptr; c = c->parent_) {
        if (c == other) return true;
    }
    return false;
}

ZoRxClass* ZoRxDictionary::desc() {
    static ZoRxClass* cls = zoHostClass(L"ZoRxDictionary");
    return cls;
}
ZoRxClass* ZoRxDictionary::isA() const { return desc(); }

ZoRxObject* ZoRxDictionary::findByName(const wchar_t* name) const {
    // Building the wide-string key from a null pointer would be undefined, so null is answered
    // before the lookup.
    if (name == nullptr) return nullptr;
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : it->second;
}

ZoRxObject* ZoRxDictionary::atPut(const wchar_t* name, ZoRxObject* object) {
    // Indexing creates a null slot for a new name, so the first entry returns null and a later one
    // returns the object it displaced, which the caller may still need to free.
    ZoRxObject*& slot = entries_[name];
    ZoRxObject* previous = slot;
    slot = object;
    return previous;
}

ZoRxObject* ZoRxDictionary::remove(const wchar_t* name) {
    auto it = entries_.find(name);
    if (it == entries_.end()) return nullptr;
    // The pointer is read out before the erase invalidates the iterator; the object itself lives
    // on.
    ZoRxObject* previous = it->second;
    entries_.erase(it);
    return previous;
}

int ZoRxDictionary::numEntries() const { return static_cast<int>(entries_.size()); }

ZoRxDictionary* zorxSysRegistry() { return &registry().system; }
ZoRxDictionary* zorxClassDictionary() { return &registry().classes; }

// Just the two names are used; the other arguments are ignored. The parent link is left for
// zorxBuildClassHierarchy to set.
ZoRxClass* newZoRxClass(const wchar_t* className, const wchar_t* parentClassName, int,
                        ZoRxConstructorFn, const wchar_t*, const wchar_t*) {
    ZoRxClass* cls = new ZoRxClass(className, parentClassName);
    ZoRxDictionary& classes = registry().classes;
    // A class entered again under the same name replaces the old entry; the
    // old descriptor is not freed, since someone may still point at it.
    classes.atPut(cls->name(), cls);
    return cls;
}

void zorxBuildClassHierarchy() { linkClasses(registry().classes); }

namespace {
// Looks up each parent afresh by name, so classes may be entered in any order and the pass can be
// repeated. After a parent has been replaced, a new pass points its children to the new
// descriptor. A parent not yet entered gives a null link until a later pass finds it.
void linkClasses(ZoRxDictionary& classes) {
    for (auto& entry : ZoRxRegistryAccess::entries(classes)) {
        ZoRxClass* cls = static_cast<ZoRxClass*>(entry.second);
        const std::wstring& parentName = ZoRxRegistryAccess::parentName(*cls);
        ZoRxRegistryAccess::parent(*cls) =
            parentName.empty() ? nullptr : static_cast<ZoRxClass*>(classes.findByName(parentName.c_str()));
    }
}
}  // namespace

void deleteZoRxClass(ZoRxClass* cls) {
    if (cls == nullptr) return;
    ZoRxDictionary& classes = registry().classes;
    // Removes the entry just when it still holds this descriptor; a newer class under the same
    // name keeps its place.
    if (classes.findByName(cls->name()) == cls) classes.remove(cls->name());
    // Children keep no dangling parent link.
    for (auto& entry : ZoRxRegistryAccess::entries(classes)) {
        ZoRxClass*& parent = ZoRxRegistryAccess::parent(*static_cast<ZoRxClass*>(entry.second));
        if (parent == cls) parent = nullptr;
    }
    // Comes last, because the name and address are needed for the steps above.
    delete cls;
}

void zorx_abort(const wchar_t* message) {
    std::fprintf(stderr, "zohost: abort: %ls\n", message ? message : L"");
    std::fflush(stderr);
    std::abort();
}
