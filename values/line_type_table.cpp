#include "values/line_type_table.h"

#include <atomic>
#include <mutex>
#include <string_view>

#include "vocabulary/ZoDrawVocabulary.h"

namespace {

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
            for (const ZoDrawVocabulary::Keyword& entry : ZoDrawVocabulary::kLineTypes)
                table.codes_.emplace(entry.name, entry.code);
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
