// The pool that a drawing pass takes its element handlers from.
#pragma once

#include <cstddef>
#include <new>

// Memory for the handlers of a pass. A pass creates and destroys one
// handler per element, nearly always the most recently freed size again, so
// freed blocks go on a list per size and are handed out again; the chunks
// they are cut from are kept with the pool, which outlives many passes (it
// belongs to the pass storage that the passes of a thread reuse).
class HandlerPool {
public:
    HandlerPool() = default;
    HandlerPool(const HandlerPool&) = delete;
    HandlerPool& operator=(const HandlerPool&) = delete;
    ~HandlerPool();

    // Inline: a pass takes and returns a block for nearly every element.
    void* allocate(std::size_t bytes) {
        if (bytes == 0 || bytes > kLargestBlock) return ::operator new(bytes);
        FreeBlock*& list = freeLists_[(bytes - 1) / kGranule];
        if (FreeBlock* block = list) {
            list = block->next;
            return block;
        }
        return carve(bytes);
    }
    void deallocate(void* block, std::size_t bytes) noexcept {
        if (bytes == 0 || bytes > kLargestBlock) {
            ::operator delete(block);
            return;
        }
        FreeBlock*& list = freeLists_[(bytes - 1) / kGranule];
        auto* freed = static_cast<FreeBlock*>(block);
        freed->next = list;
        list = freed;
    }

    // The chunks the pool holds (it keeps them until it is destroyed).
    std::size_t chunkCount() const { return chunkCount_; }

    // Blocks are multiples of this, which is also their alignment.
    static constexpr std::size_t kGranule = alignof(std::max_align_t);
    // Larger requests (no handler is this large) go to operator new.
    static constexpr std::size_t kLargestBlock = 512;
    // Blocks are cut from chunks of this size, a few dozen handlers each:
    // the handlers of the elements open at one time, which a small drawable
    // keeps within one chunk. The pool lives with the pass's cached storage.
    static constexpr std::size_t kChunkBytes = 4 * 1024;

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static constexpr std::size_t kSizeClasses = kLargestBlock / kGranule;

    // A new block of the size class of bytes, cut from the newest chunk.
    void* carve(std::size_t bytes);

    FreeBlock* freeLists_[kSizeClasses] = {};
    struct Chunk;
    Chunk* chunks_ = nullptr;
    std::size_t chunkCount_ = 0;
    unsigned char* unused_ = nullptr;  // the rest of the newest chunk
    std::size_t unusedBytes_ = 0;
};

// The allocator that std::allocate_shared uses for a handler and its
// reference counts together.
template <class T>
struct HandlerAllocator {
    using value_type = T;
    HandlerPool* pool;

    explicit HandlerAllocator(HandlerPool* p) noexcept : pool(p) {}
    template <class U>
    HandlerAllocator(const HandlerAllocator<U>& other) noexcept : pool(other.pool) {}

    T* allocate(std::size_t n) { return static_cast<T*>(pool->allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { pool->deallocate(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const HandlerAllocator<U>& other) const noexcept {
        return pool == other.pool;
    }
    template <class U>
    bool operator!=(const HandlerAllocator<U>& other) const noexcept {
        return pool != other.pool;
    }
};
