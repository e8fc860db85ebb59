#include "engine/handler_pool.h"

#include <new>

struct HandlerPool::Chunk {
    Chunk* next;
};

HandlerPool::~HandlerPool() {
    while (chunks_ != nullptr) {
        Chunk* next = chunks_->next;
        ::operator delete(chunks_);
        chunks_ = next;
    }
}

void* HandlerPool::carve(std::size_t bytes) {
    const std::size_t blockBytes = ((bytes - 1) / kGranule + 1) * kGranule;
    if (unusedBytes_ < blockBytes) {
        // The chunk's header takes one granule, so blocks stay aligned; what
        // is left of the previous chunk is not worth keeping track of.
        auto* chunk = static_cast<Chunk*>(::operator new(kChunkBytes));
        chunk->next = chunks_;
        chunks_ = chunk;
        ++chunkCount_;
        unused_ = reinterpret_cast<unsigned char*>(chunk) + kGranule;
        unusedBytes_ = kChunkBytes - kGranule;
    }
    void* block = unused_;
    unused_ += blockBytes;
    unusedBytes_ -= blockBytes;
    return block;
}
