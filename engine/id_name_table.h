// The marker-to-id table that a drawing pass leaves behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The text of every "id" attribute of the last pass, under the selection
// marker the pass gave it. Markers count from 1 in the order of the ids, so
// the entry of marker m is the m-th one added.
//
// The table lives as long as its drawable, and a host keeps thousands of
// drawables, so between passes it holds its ids and little else: the ids'
// bytes, zero-terminated, one after the other in one array, and a 32-bit
// position per id. A pass starts by emptying it without giving its memory
// back, adds the ids it meets, and finishes by trimming the arrays to what
// they hold; a document drawn again with the same ids (every regen) then
// takes no memory from the heap at all.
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
    // It stays valid until the next add, startPass or clear.
    const char* find(std::int64_t marker) const;

    // Empties the table, keeping its memory for the ids of the pass to come.
    void startPass();
    // Gives back what the pass left unused, so that the table keeps at most
    // its ids and kMaxIdTableSlackBytes (platform/cache_tuning.h) besides. Never throws: where memory for the
    // trimmed copy runs out, the table stays as it is.
    void finishPass() noexcept;
    // Empties the table and gives its memory back.
    void clear() noexcept;

    // The heap the table holds: its ids, their positions and unused room.
    std::size_t heapBytes() const;

private:
    std::vector<char> bytes_;              // the ids, each with its terminator
    std::vector<std::uint32_t> positions_;  // where the id of marker m starts: positions_[m - 1]
};
