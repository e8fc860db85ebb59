// type_info and the casting errors as Microsoft's vcruntime declares them,
// which wine does not ship: names, comparison and hashes through
// vcruntime140.dll, on the type descriptors the compiler emits.
#pragma once

#include <vcruntime_exception.h>

extern "C" {
struct __std_type_info_data {
    const char* _UndecoratedName;
    // The first character of a name that runs on past the declared array, up to its terminating
    // zero. Copying the struct would cut the name short, hence the deleted copy operations.
    const char _DecoratedName[1];
    __std_type_info_data() = delete;
    __std_type_info_data(const __std_type_info_data&) = delete;
    __std_type_info_data& operator=(const __std_type_info_data&) = delete;
};
struct __type_info_node;
__declspec(dllimport) int __cdecl __std_type_info_compare(const __std_type_info_data* left,
                                                          const __std_type_info_data* right);
__declspec(dllimport) size_t __cdecl __std_type_info_hash(const __std_type_info_data* data);
__declspec(dllimport) const char* __cdecl __std_type_info_name(__std_type_info_data* data,
                                                               __type_info_node* root);
}
// The list of undecorated names name() made, one per module (msvcrt_start/).
extern __type_info_node __type_info_root_node;

// Laid over the descriptors the compiler emits: the virtual table pointer first, then _Data.
// Adding, removing or reordering fields or dropping the virtual destructor would break that match.
class type_info {
public:
    type_info(const type_info&) = delete;
    type_info& operator=(const type_info&) = delete;

    size_t hash_code() const noexcept { return __std_type_info_hash(&_Data); }
    // Asks the runtime instead of comparing addresses, because two modules can each hold a
    // descriptor of the same type.
    bool operator==(const type_info& other) const noexcept {
        return __std_type_info_compare(&_Data, &other._Data) == 0;
    }
    bool operator!=(const type_info& other) const noexcept { return !(*this == other); }
    // An ordering for sorted containers; it says nothing about inheritance.
    bool before(const type_info& other) const noexcept { return __std_type_info_compare(&_Data, &other._Data) < 0; }
    // The runtime keeps the undecorated name it makes and links it into this module's list, which
    // is why _Data is mutable in a const method.
    const char* name() const noexcept { return __std_type_info_name(&_Data, &__type_info_root_node); }
    const char* raw_name() const noexcept { return _Data._DecoratedName; }
    virtual ~type_info() noexcept;

private:
    mutable __std_type_info_data _Data;
};

namespace std {

using ::type_info;

class bad_cast : public exception {
public:
    bad_cast() noexcept : exception("bad cast", 1) {}
    // The message pointer is stored without a copy and never freed, so it must outlive the
    // exception and its copies' source, as a string literal does.
    static bad_cast __construct_from_string_literal(const char* const message) noexcept { return bad_cast(message, 0); }

private:
    bad_cast(const char* const message, int) noexcept : exception(message, 1) {}
};

class bad_typeid : public exception {
public:
    bad_typeid() noexcept : exception("bad typeid", 1) {}
    static bad_typeid __construct_from_string_literal(const char* const message) noexcept {
        return bad_typeid(message, 0);
    }

private:
    friend class __non_rtti_object;
    // The int only selects this overload; its value is ignored, so callers pass 0 while the base
    // receives 1.
    bad_typeid(const char* const message, int) noexcept : exception(message, 1) {}
};

class __non_rtti_object : public bad_typeid {
public:
    // Reaches bad_typeid's private constructor through the friend declaration there, so the
    // literal's pointer is again kept as it is.
    static __non_rtti_object __construct_from_string_literal(const char* const message) noexcept {
        return __non_rtti_object(message, 0);
    }

private:
    __non_rtti_object(const char* const message, int) noexcept : bad_typeid(message, 0) {}
};

}  // namespace std
