// Runtime class system of the stand-in host: named class descriptors kept in a
// dictionary inside the system registry, and class tests on objects.
#pragma once

#include <map>
#include <string>

#include "host/zo_host_api.h"

class ZoRxClass;

class ZOHOST_API ZoRxObject {
public:
    virtual ~ZoRxObject();

    static ZoRxClass* desc();
    virtual ZoRxClass* isA() const;
    virtual ZoRxObject* clone() const;
    virtual bool copyFrom(const ZoRxObject* other);
    virtual bool isEqualTo(const ZoRxObject* other) const;
    virtual int comparedTo(const ZoRxObject* other) const;
    virtual ZoRxObject* subQueryX(const ZoRxClass* protocolClass) const;

    bool isKindOf(const ZoRxClass* cls) const;
};

class ZOHOST_API ZoRxClass : public ZoRxObject {
public:
    ZoRxClass(const wchar_t* name, const wchar_t* parentName);

    static ZoRxClass* desc();
    ZoRxClass* isA() const override;

    const wchar_t* name() const { return name_.c_str(); }
    const wchar_t* parentName() const { return parentName_.c_str(); }
    ZoRxClass* myParent() const { return parent_; }

    // True when this class is other or derives from it (through linked parents).
    bool isDerivedFrom(const ZoRxClass* other) const;

private:
    friend class ZoRxRegistryAccess;  // the registry's own functions
    std::wstring name_;
    std::wstring parentName_;
    ZoRxClass* parent_ = nullptr;
};

// A dictionary of named objects; it does not own what it holds.
class ZOHOST_API ZoRxDictionary : public ZoRxObject {
public:
    static ZoRxClass* desc();
    ZoRxClass* isA() const override;

    virtual ZoRxObject* findByName(const wchar_t* name) const;
    // Stores object under name and returns what was stored there before.
    virtual ZoRxObject* atPut(const wchar_t* name, ZoRxObject* object);
    // Removes the entry and returns what was stored there.
    virtual ZoRxObject* remove(const wchar_t* name);
    virtual int numEntries() const;

private:
    friend class ZoRxRegistryAccess;  // the registry's own functions
    std::map<std::wstring, ZoRxObject*> entries_;
};

// The system registry; the class dictionary is stored in it under "ClassDictionary".
ZOHOST_API ZoRxDictionary* zorxSysRegistry();
ZOHOST_API ZoRxDictionary* zorxClassDictionary();

typedef ZoRxObject* (*ZoRxConstructorFn)();

// Creates a class descriptor and enters it under className in the class
// dictionary; the flags, the constructor and the two further names are kept
// by nobody in this stand-in.
ZOHOST_API ZoRxClass* newZoRxClass(const wchar_t* className, const wchar_t* parentClassName,
                                   int flags, ZoRxConstructorFn constructor,
                                   const wchar_t* extraName, const wchar_t* ownerName);

// Links every class in the dictionary to its parent by the parent's name.
ZOHOST_API void zorxBuildClassHierarchy();

// Removes the class from the dictionary and frees it; null is allowed.
ZOHOST_API void deleteZoRxClass(ZoRxClass* cls);

// Stops the process with the message; never returns.
[[noreturn]] ZOHOST_API void zorx_abort(const wchar_t* message);
