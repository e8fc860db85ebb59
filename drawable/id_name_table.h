// The marker-to-id table that a drawing pass leaves behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

// The text of every "id" attribute of the last pass, under the selection
// marker the pass gave it. Markers count from 1 in the order of the ids, so
// the entry of marker m is the m-th one added.
//
// A document may carry an id on every element, and the table lives as long
// as the drawable, so it is kept small: each id's bytes, zero-terminated, go
// into large chunks one after the other, and an entry is the 32-bit position
// of its id in them (about 12 bytes for a short id, where a tree node and a
// string of its own take about 80).
class IdNameTable {
public:
    IdNameTable() = default;
    IdNameTable(const IdNameTable&) = delete;
    IdNameTable& operator=(const IdNameTable&) = delete;

    // Adds the id of marker, the size bytes at text. The pass hands out
    // markers 1, 2, 3, ... and records each one as it goes, so marker must
    // be one more than the last one added (std::invalid_argument otherwise).
    // Throws std::bad_alloc when memory runs out.
    void add(std::int64_t marker, const char* text, std::size_t size);
    // The same for a text that copy turns into the id on the way in: copy
    // writes at most size bytes to its destination and returns how many it
    // wrote. The id goes straight into the table, with no text in between.
    using Copier = std::size_t (*)(char* destination, const char* text, std::size_t size);
    void add(std::int64_t marker, const char* text, std::size_t size, Copier copy);
    // The id of marker, zero-terminated, or null for a marker not given out.
    // It stays valid until the table is cleared.
    const char* find(std::int64_t marker) const;
    void clear();

    // Ids are packed into chunks of this size; a longer id gets a chunk of
    // its own. Large enough that the chunks' own bookkeeping is negligible,
    // small enough that a table of a few ids takes little.
    static constexpr std::size_t kChunkBytes = 64 * 1024;

private:
    struct Chunk {
        std::uint64_t start;  // position of its first byte
        std::size_t used;
        std::size_t capacity;
        std::unique_ptr<char[]> bytes;
    };
    // Positions of up to 4 GiB of ids. An id with its terminator takes fewer
    // bytes here than its attribute in the text, which is under 2^31 bytes,
    // so a pass stays far below; add refuses to go further all the same.
    std::deque<std::uint32_t> positions_;
    std::vector<Chunk> chunks_;
};
