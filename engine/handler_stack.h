// The handlers of the elements open in a pass, innermost on top.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/element_handler.h"

// A stack that owns its handlers: a handler is built in the stack's own
// memory when its element starts and destroyed when the element ends (or the
// pass is abandoned), innermost first. Elements open and close in stack
// order, so memory is only ever taken and given back at the top: there is no
// reference to count and no block to look up. A handler may also lend a
// handler it holds inside itself to a child element; the stack then holds
// that one without owning it, and the lender, below it, outlives it.
//
// The stack belongs to the pass storage that passes reuse, so its chunks and
// its entries keep their memory from one pass to the next: memory grows with
// the depth of the documents drawn, never with their size.
class HandlerStack {
public:
    HandlerStack() = default;
    HandlerStack(const HandlerStack&) = delete;
    HandlerStack& operator=(const HandlerStack&) = delete;
    ~HandlerStack() { clear(); }

    // Builds a Handler on top. Nothing changes when this throws.
    template <class Handler, class... Args>
    Handler& push(Args&&... args) {
        static_assert(std::is_base_of<ElementHandler, Handler>::value, "the stack holds element handlers");
        static_assert(alignof(Handler) <= kAlignment, "handlers need no extra alignment");
        static_assert(sizeof(Handler) <= kChunkBytes, "a handler fits in one chunk");
        reserveEntry();
        const Mark before = top_;
        void* memory = take(sizeof(Handler));
        Handler* handler;
        try {
            handler = ::new (memory) Handler(std::forward<Args>(args)...);
        } catch (...) {
            top_ = before;
            throw;
        }
        entries_.push_back(Entry{handler, before, true});  // cannot throw: room was made
        return *handler;
    }

    // Puts a handler that another handler on the stack holds on top, without
    // owning it. Nothing changes when this throws.
    void lend(ElementHandler& handler) {
        reserveEntry();
        entries_.push_back(Entry{&handler, top_, false});
    }

    // Destroys the top handler if the stack owns it, and gives its memory back.
    void pop() noexcept {
        const Entry entry = entries_.back();
        entries_.pop_back();
        if (entry.owned) entry.handler->~ElementHandler();
        top_ = entry.before;
    }
    // Pops every handler, innermost first, as their elements would have closed.
    void clear() noexcept {
        while (!entries_.empty()) pop();
    }

    ElementHandler& top() const { return *entries_.back().handler; }
    // The handler below the top: the parent of the top one's element.
    ElementHandler& belowTop() const { return *entries_[entries_.size() - 2].handler; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    // What the stack keeps when it is empty, for the pass storage to judge.
    std::size_t chunkCount() const { return chunks_.size(); }
    std::size_t entryCapacity() const { return entries_.capacity(); }

    // Handlers are placed at multiples of this.
    static constexpr std::size_t kAlignment = alignof(std::max_align_t);
    // Handlers are built in chunks of this size, a few dozen handlers each:
    // the elements open at one time in a small drawable fit in one.
    static constexpr std::size_t kChunkBytes = 4 * 1024;

private:
    struct alignas(std::max_align_t) Chunk {
        unsigned char bytes[kChunkBytes];
    };
    // Where the top of the stack's memory is: bytes used of one chunk.
    struct Mark {
        std::size_t chunk;
        std::size_t used;
    };
    struct Entry {
        ElementHandler* handler;
        Mark before;  // the top before the handler was built
        bool owned;
    };

    void reserveEntry() {
        if (entries_.size() == entries_.capacity()) entries_.reserve(2 * entries_.size() + 16);
    }
    // Memory for bytes at the top; moves on to the next chunk (made when the
    // stack had none so far) when the one in use is full.
    void* take(std::size_t bytes) {
        const std::size_t rounded = (bytes + kAlignment - 1) / kAlignment * kAlignment;
        Mark at = top_;
        if (at.used + rounded > kChunkBytes) at = Mark{at.chunk + 1, 0};
        if (at.chunk == chunks_.size()) addChunk();
        void* memory = chunks_[at.chunk]->bytes + at.used;
        top_ = Mark{at.chunk, at.used + rounded};
        return memory;
    }
    void addChunk();

    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::vector<Entry> entries_;
    Mark top_{0, 0};
};
