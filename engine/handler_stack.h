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
        const std::size_t before = top_;
        void* memory = take(sizeof(Handler));
        Handler* handler;
        try {
            handler = ::new (memory) Handler(std::forward<Args>(args)...);
        } catch (...) {
            top_ = before;
            throw;
        }
        *end_++ = Entry{handler, before | kOwned};
        return *handler;
    }

    // Puts a handler that another handler on the stack holds on top, without
    // owning it. Nothing changes when this throws.
    void lend(ElementHandler& handler) {
        reserveEntry();
        *end_++ = Entry{&handler, top_};
    }

    // Destroys the top handler if the stack owns it, and gives its memory back.
    void pop() noexcept {
        const Entry entry = *--end_;
        if (entry.before & kOwned) entry.handler->~ElementHandler();
        top_ = entry.before & ~kOwned;
    }
    // Pops every handler, innermost first, as their elements would have closed.
    void clear() noexcept {
        while (end_ != entries_.get()) pop();
    }

    ElementHandler& top() const { return *end_[-1].handler; }
    // The handler below the top: the parent of the top one's element.
    ElementHandler& belowTop() const { return *end_[-2].handler; }
    std::size_t size() const { return static_cast<std::size_t>(end_ - entries_.get()); }
    bool empty() const { return end_ == entries_.get(); }

    // What the stack keeps when it is empty, for the pass storage to judge.
    std::size_t chunkCount() const { return chunks_.size(); }
    std::size_t entryCapacity() const { return static_cast<std::size_t>(capacityEnd_ - entries_.get()); }

    // Handlers are placed at multiples of this.
    static constexpr std::size_t kAlignment = alignof(std::max_align_t);
    // Handlers are built in chunks of this size, a few dozen handlers each:
    // the elements open at one time in a small drawable fit in one.
    static constexpr std::size_t kChunkBytes = 4 * 1024;

private:
    static_assert((kChunkBytes & (kChunkBytes - 1)) == 0 && kAlignment > 1, "positions are split with masks");
    struct alignas(std::max_align_t) Chunk {
        unsigned char bytes[kChunkBytes];
    };
    // A handler's entry: where the top of the memory was before the handler
    // was built (chunk * kChunkBytes + bytes used of it, so a multiple of
    // kAlignment), and in its lowest bit whether the stack owns the handler.
    static constexpr std::size_t kOwned = 1;
    struct Entry {
        ElementHandler* handler;
        std::size_t before;
    };

    // Room for one entry more: a pass pushes one for nearly every element,
    // so the rare growth is kept out of line.
    void reserveEntry() {
        if (end_ == capacityEnd_) growEntries();
    }
    void growEntries();
    // Memory for bytes at the top; moves on to the next chunk (made when the
    // stack had none so far) when the one in use is full.
    void* take(std::size_t bytes) {
        const std::size_t rounded = (bytes + kAlignment - 1) / kAlignment * kAlignment;
        std::size_t at = top_;
        // A handler never straddles two chunks.
        if ((at & (kChunkBytes - 1)) + rounded > kChunkBytes) at = (at | (kChunkBytes - 1)) + 1;
        const std::size_t chunk = at / kChunkBytes;
        if (chunk == chunks_.size()) addChunk();
        top_ = at + rounded;
        return chunks_[chunk]->bytes + (at & (kChunkBytes - 1));
    }
    void addChunk();  // out of line too

    std::vector<std::unique_ptr<Chunk>> chunks_;
    // The entries, bottom first, up to end_ (the top is end_[-1]).
    std::unique_ptr<Entry[]> entries_;
    Entry* end_ = nullptr;
    Entry* capacityEnd_ = nullptr;
    std::size_t top_ = 0;  // where the next handler goes, as Entry::before counts
};
