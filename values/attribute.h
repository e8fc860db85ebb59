// An attribute as the parser delivers it, and the name comparison every
// reader of a document uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

// True when the two zero-terminated names are equal, byte for byte. Inline,
// because dispatch compares names several times per element and most
// comparisons end at the first byte, before a call to strcmp would pay off.
template <class Name, typename std::enable_if<std::is_convertible<Name, const char*>::value &&
                                                  !std::is_array<Name>::value,
                                              int>::type = 0>
inline bool sameName(const char* a, Name name) {
    const char* b = name;
    for (; *a == *b; ++a, ++b) {
        if (*a == '\0') return true;
    }
    return false;
}

// The same against a string literal (chosen over the above for one): with
// the length known, the comparison unrolls into one compare with a constant
// per byte. It stops at the first difference, so it reads no further into a
// than its terminator.
template <std::size_t N>
inline bool sameName(const char* a, const char (&literal)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        if (a[i] != literal[i]) return false;
    }
    return true;
}

// One attribute as the parser delivers it: names zero-terminated, the value a
// span that is not zero-terminated.
struct Attribute {
    const char* localName;
    const char* valueBegin;
    const char* valueEnd;

    template <class Name>
    bool is(const Name& name) const {
        return sameName(localName, name);
    }
    // Length as a 32-bit signed difference, the form the value parsers take.
    std::int32_t length() const { return static_cast<std::int32_t>(valueEnd - valueBegin); }
    // The value as a text kept verbatim ("id", "cursor"): only the parser's
    // "&#38;" for an ampersand is turned back into "&".
    std::string verbatimText() const;
    // The same rule as a copier: writes the verbatim text of the size bytes
    // at text to destination (at most size bytes) and returns its length.
    static std::size_t copyVerbatim(char* destination, const char* text, std::size_t size);
};

// The parser's attribute array: five pointers per attribute (local name,
// prefix, namespace URI, value start, value end).
class AttributeList {
public:
    AttributeList(std::int32_t count, const unsigned char** raw) : count_(count), raw_(raw) {}

    std::int32_t count() const { return count_; }
    Attribute operator[](std::int32_t i) const {
        const unsigned char** a = raw_ + 5 * i;
        return Attribute{reinterpret_cast<const char*>(a[0]), reinterpret_cast<const char*>(a[3]),
                         reinterpret_cast<const char*>(a[4])};
    }

    class Iterator {
    public:
        Iterator(const AttributeList* list, std::int32_t i) : list_(list), i_(i) {}
        Attribute operator*() const { return (*list_)[i_]; }
        Iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return i_ != other.i_; }

    private:
        const AttributeList* list_;
        std::int32_t i_;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, raw_ ? count_ : 0); }

private:
    std::int32_t count_;
    const unsigned char** raw_;
};
