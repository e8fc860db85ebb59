/*
 * Holds the rare growth steps of the handler stack, for its chunks and its entries.
 */
#include "engine/handler_stack.h"

#include <algorithm>

void HandlerStack::addChunk() {
    std::unique_ptr<Chunk> chunk(new Chunk);
    chunks_.push_back(std::move(chunk));
}

void HandlerStack::growEntries() {
    const std::size_t count = size();
    const std::size_t capacity = 2 * entryCapacity() + 16;
    // Allocated before any member changes, so a throw leaves the stack as it was.
    std::unique_ptr<Entry[]> entries(new Entry[capacity]);
    std::copy(entries_.get(), end_, entries.get());
    entries_ = std::move(entries);
    end_ = entries_.get() + count;
    capacityEnd_ = entries_.get() + capacity;
}
