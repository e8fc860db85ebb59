#include "values/line_type_table.h"

#include <atomic>
#include <mutex>
#include <string_view>

namespace {

struct LineTypeEntry {
    const char* name;
    std::int32_t code;
};

// The host's line-type codes; the last one is 32, not 17.
const LineTypeEntry kLineTypes[] = {
    {"LineTypeSolid", 0},
    {"Dashed", 1},
    {"Dotted", 2},
    {"Dash_Dot", 3},
    {"Short_Dash", 4},
    {"Medium_Dash", 5},
    {"Long_Dash", 6},
    {"Short_Dash_X2", 7},
    {"Medium_Dash_X2", 8},
    {"Long_Dash_X2", 9},
    {"Medium_Long_Dash", 10},
    {"Medium_Dash_Short_Dash_Short_Dash", 11},
    {"Long_Dash_Short_Dash", 12},
    {"Long_Dash_Dot_Dot", 13},
    {"Long_Dash_Dot", 14},
    {"Medium_Dash_Dot_Short_Dash_Dot", 15},
    {"Sparse_Dot", 16},
    {"Solid_6_Pixels_Blank_6_Pixels", 32},
};

// Constructed empty when the library loads, filled once, read afterwards.
LineTypeTable table;
// A mutex and a flag rather than std::call_once: a fill that runs out of
// memory must leave the next pass free to try again, and call_once's
// exceptional return is not reliable everywhere (with some thread libraries
// the next call waits for ever).
std::mutex tableMutex;
std::atomic<bool> tableFilled{false};

}  // namespace

const LineTypeTable& lineTypeTable() {
    if (!tableFilled.load(std::memory_order_acquire)) {
        const std::lock_guard<std::mutex> lock(tableMutex);
        if (!tableFilled.load(std::memory_order_relaxed)) {
            // emplace keeps entries a failed fill already made.
            for (const LineTypeEntry& entry : kLineTypes) table.codes_.emplace(entry.name, entry.code);
            tableFilled.store(true, std::memory_order_release);
        }
    }
    return table;
}

std::int32_t LineTypeTable::code(const char* name, std::int32_t length) const {
    const std::string_view key =
        length < 0 ? std::string_view(name) : std::string_view(name, static_cast<std::size_t>(length));
    auto it = codes_.find(key);
    return it == codes_.end() ? 0 : it->second;
}

std::int32_t lineTypeCode(const char* name, std::int32_t length) { return lineTypeTable().code(name, length); }
