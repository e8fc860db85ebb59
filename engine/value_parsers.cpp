#include "engine/value_parsers.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "host/zo_cm.h"
#include "host/zo_ge.h"

namespace {

// Attribute values and character data are short (a point with full
// precision is under 80 bytes); only longer spans need a heap copy.
constexpr std::size_t kStackCopyBytes = 256;

// A zero-terminated view of a span, as the C library's readers need it.
// Spans of known length are copied (onto the stack when they fit); a
// zero-terminated text is used in place. get() is null when no copy could
// be made, which the parsers report as an unreadable value.
class TerminatedText {
public:
    TerminatedText(const char* text, std::int32_t length) {
        if (text == nullptr) {
            return;
        }
        if (length < 0) {
            text_ = text;
            return;
        }
        const std::size_t size = static_cast<std::size_t>(length);
        char* copy = stack_;
        if (size >= kStackCopyBytes) {
            heap_.reset(new (std::nothrow) char[size + 1]);
            copy = heap_.get();
            if (copy == nullptr) {
                return;
            }
        }
        std::memcpy(copy, text, size);
        copy[size] = '\0';
        text_ = copy;
    }

    TerminatedText(const TerminatedText&) = delete;
    TerminatedText& operator=(const TerminatedText&) = delete;

    const char* get() const { return text_; }

private:
    char stack_[kStackCopyBytes];
    std::unique_ptr<char[]> heap_;
    const char* text_ = nullptr;
};

}  // namespace

namespace {

template <class Target>
bool parseThreeNumbers(Target& target, const char* text, std::int32_t length) {
    const TerminatedText copy(text, length);
    if (copy.get() == nullptr) {
        return false;
    }
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    if (std::sscanf(copy.get(), "%lf,%lf,%lf", &x, &y, &z) != 3) {
        return false;
    }
    target.x = x;
    target.y = y;
    target.z = z;
    return true;
}

}  // namespace

bool parsePoint(ZoGePoint3d& target, const char* text, std::int32_t length) {
    return parseThreeNumbers(target, text, length);
}

bool parsePoint(ZoGeVector3d& target, const char* text, std::int32_t length) {
    return parseThreeNumbers(target, text, length);
}

bool parseColor(ZoCmEntityColor& target, const char* text, std::int32_t length) {
    const TerminatedText copy(text, length);
    if (copy.get() == nullptr) {
        return false;
    }
    unsigned int number = 0;
    if (std::sscanf(copy.get(), "#%x", &number) != 1 &&
        std::sscanf(copy.get(), "0x%x", &number) != 1) {
        return false;
    }
    target.setRGB(static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(number >> 8),
                  static_cast<std::uint8_t>(number));
    return true;
}

bool parseDouble(double& target, const char* text, std::int32_t length) {
    const TerminatedText copy(text, length);
    if (copy.get() == nullptr) {
        return false;
    }
    double value = 0.0;
    if (std::sscanf(copy.get(), "%lf", &value) != 1) {
        return false;
    }
    target = value;
    return true;
}

bool parseInt(std::int32_t& target, const char* text, std::int32_t length) {
    const TerminatedText copy(text, length);
    if (copy.get() == nullptr) {
        return false;
    }
    int value = 0;
    if (std::sscanf(copy.get(), "%d", &value) != 1) {
        return false;
    }
    target = value;
    return true;
}

bool isTrue(const char* text, std::int32_t length) {
    return matchesKeyword(text, length, "true");
}

bool matchesKeyword(const char* text, std::int32_t length, const char* keyword) {
    if (text == nullptr || keyword == nullptr) {
        return false;
    }
    if (length < 0) {
        return std::strcmp(text, keyword) == 0;
    }
    const std::size_t size = static_cast<std::size_t>(length);
    return std::strlen(keyword) == size && std::memcmp(text, keyword, size) == 0;
}
