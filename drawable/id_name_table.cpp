/*
 * Stores id texts end to end in heap chunks and finds them again by marker number. Adding appends
 * the terminated text to the last chunk and records its 32-bit logical position; lookup turns
 * marker to position, then position to chunk. Returned pointers survive later adds, since chunks
 * never move their bytes, but not a clear.
 */
#include "drawable/id_name_table.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace {
std::size_t copyBytes(char* destination, const char* text, std::size_t size) {
    if (size > 0) std::memcpy(destination, text, size);
    return size;
}
}  // namespace

void IdNameTable::add(std::int64_t marker, const char* text, std::size_t size) { add(marker, text, size, copyBytes); }

void IdNameTable::add(std::int64_t marker, const char* text, std::size_t size, Copier copy) {
    if (marker != static_cast<std::int64_t>(positions_.size()) + 1)
        throw std::invalid_argument("markers are recorded in the order 1, 2, 3, ...");
    const std::size_t needed = size + 1;  // the terminator
    if (chunks_.empty() || chunks_.back().capacity - chunks_.back().used < needed) {
        // A chunk starts where the used bytes of the previous one end, not its capacity, so
        // logical positions have no gaps: after 10 used bytes at start 0, the next chunk starts at
        // 10.
        const std::uint64_t start = chunks_.empty() ? 0 : chunks_.back().start + chunks_.back().used;
        const std::size_t capacity = std::max(needed, kChunkBytes);
        chunks_.push_back(Chunk{start, 0, capacity, std::unique_ptr<char[]>(new char[capacity])});
    }
    Chunk& chunk = chunks_.back();
    // More id text than 32-bit positions reach (4 GiB, more than a document
    // can hold) counts as memory running out: the pass would end there.
    if (chunk.start + chunk.used > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
    positions_.push_back(static_cast<std::uint32_t>(chunk.start + chunk.used));
    char* id = chunk.bytes.get() + chunk.used;
    // The copier may write fewer bytes than size, but never more, as only size + 1 were reserved.
    const std::size_t written = copy(id, text, size);
    id[written] = '\0';
    chunk.used += written + 1;
}

const char* IdNameTable::find(std::int64_t marker) const {
    if (marker < 1 || marker > static_cast<std::int64_t>(positions_.size())) return nullptr;
    const std::uint64_t position = positions_[static_cast<std::size_t>(marker - 1)];
    // The last chunk that starts at or before the position holds it.
    const auto after = std::upper_bound(chunks_.begin(), chunks_.end(), position,
                                        [](std::uint64_t p, const Chunk& c) { return p < c.start; });
    // Stepping back is valid because the first chunk starts at 0.
    const Chunk& chunk = *(after - 1);
    return chunk.bytes.get() + (position - chunk.start);
}

void IdNameTable::clear() {
    positions_.clear();
    positions_.shrink_to_fit();
    chunks_.clear();
}
