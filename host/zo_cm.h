// Colour value of the stand-in host: one 32-bit value, red in bits 16..23,
// green in 8..15, blue in 0..7; the top byte says how the colour was set.
#pragma once

#include <cstdint>

#include "host/zo_host_api.h"

class ZOHOST_API ZoCmEntityColor {
public:
    enum Method : std::uint8_t { kNone = 0, kByColor = 0xC2 };

    ZoCmEntityColor() : value_(0) {}

    // Returns 0 (success) always; the value is taken as given.
    int setRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

    std::uint8_t red() const { return static_cast<std::uint8_t>(value_ >> 16); }
    std::uint8_t green() const { return static_cast<std::uint8_t>(value_ >> 8); }
    std::uint8_t blue() const { return static_cast<std::uint8_t>(value_); }
    std::uint32_t value() const { return value_; }

    bool operator==(const ZoCmEntityColor& other) const { return value_ == other.value_; }
    bool operator!=(const ZoCmEntityColor& other) const { return value_ != other.value_; }

private:
    std::uint32_t value_;
};

static_assert(sizeof(ZoCmEntityColor) == 4, "a colour is one 32-bit value");
