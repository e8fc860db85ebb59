#include "engine/id_name_table.h"

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "platform/cache_tuning.h"

namespace {
std::size_t copyBytes(char* destination, const char* text, std::size_t size) {
    if (size > 0) std::memcpy(destination, text, size);
    return size;
}

template <class T>
std::size_t unusedBytes(const std::vector<T>& v) {
    return (v.capacity() - v.size()) * sizeof(T);
}

// Trims v to its size unless what is unused fits the allowance.
template <class T>
void trim(std::vector<T>& v, std::size_t allowance) noexcept {
    if (unusedBytes(v) <= allowance) return;
    try {
        std::vector<T>(v.begin(), v.end()).swap(v);
    } catch (...) {
        // No memory for the copy: keep the room rather than lose the ids.
    }
}
}  // namespace

void IdNameTable::add(std::int64_t marker, const char* text, std::size_t size) { add(marker, text, size, copyBytes); }

void IdNameTable::add(std::int64_t marker, const char* text, std::size_t size, Copier copy) {
    if (marker != static_cast<std::int64_t>(positions_.size()) + 1)
        throw std::invalid_argument("markers are recorded in the order 1, 2, 3, ...");
    const std::size_t start = bytes_.size();
    // More id text than 32-bit positions reach (4 GiB, more than a document
    // can hold) counts as memory running out: the pass would end there.
    if (start > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
    // Room for the position first, so that nothing changes should this throw
    // (doubling, as push_back would grow it).
    if (positions_.size() == positions_.capacity()) positions_.reserve(positions_.empty() ? 8 : 2 * positions_.size());
    bytes_.resize(start + size + 1);
    const std::size_t written = copy(bytes_.data() + start, text, size);
    bytes_[start + written] = '\0';
    bytes_.resize(start + written + 1);
    positions_.push_back(static_cast<std::uint32_t>(start));
}

const char* IdNameTable::find(std::int64_t marker) const {
    if (marker < 1 || marker > static_cast<std::int64_t>(positions_.size())) return nullptr;
    return bytes_.data() + positions_[static_cast<std::size_t>(marker - 1)];
}

void IdNameTable::startPass() {
    bytes_.clear();
    positions_.clear();
}

void IdNameTable::finishPass() noexcept {
    // Half the allowance each.
    trim(bytes_, kMaxIdTableSlackBytes / 2);
    trim(positions_, kMaxIdTableSlackBytes / 2);
}

void IdNameTable::clear() noexcept {
    std::vector<char>().swap(bytes_);
    std::vector<std::uint32_t>().swap(positions_);
}

std::size_t IdNameTable::heapBytes() const {
    return bytes_.capacity() + positions_.capacity() * sizeof(std::uint32_t);
}
