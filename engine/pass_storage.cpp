#include "engine/pass_storage.h"

#include <atomic>
#include <cstdint>

#include "platform/cache_tuning.h"

namespace {

// Each slot on a cache line of its own, so that threads using neighbouring
// slots do not slow each other down.
struct alignas(64) Slot {
    std::atomic<PassStorage*> storage{nullptr};
};

Slot slots[kCachedPassStorages];
std::atomic<bool> closed{false};

// Frees the cached storages when the library is unloaded or the process
// ends; a pass still running on another thread then frees its own. Closing
// and giving back are sequentially consistent (see ~PassStorageLease).
struct CacheCloser {
    ~CacheCloser() {
        closed.store(true, std::memory_order_seq_cst);
        for (Slot& slot : slots) delete slot.storage.exchange(nullptr, std::memory_order_seq_cst);
    }
} closer;

// The slot a thread looks at first: its stack lies in a region of its own,
// so the address of a local variable tells threads apart well enough, at
// no cost and with no thread-local storage.
std::size_t firstSlot() {
    const char here = 0;
    auto bits = reinterpret_cast<std::uintptr_t>(&here) >> 16;
    bits *= static_cast<std::uintptr_t>(0x9E3779B97F4A7C15ull);
    return static_cast<std::size_t>(bits >> (sizeof bits * 8 - 16)) % kCachedPassStorages;
}

}  // namespace

bool PassStorage::worthKeeping() const {
    return parser.worthKeeping() && handlers.chunkCount() * HandlerStack::kChunkBytes <= kMaxKeptHandlerBytes &&
           handlers.entryCapacity() <= kMaxKeptHandlerSlots && markers.capacity() <= kMaxKeptMarkers &&
           spareVertices.capacity() <= kMaxKeptVertices;
}

PassStorageLease::PassStorageLease() : storage_(nullptr), firstSlot_(firstSlot()) {
    for (std::size_t i = 0; i < kCachedPassStorages; ++i) {
        Slot& slot = slots[(firstSlot_ + i) % kCachedPassStorages];
        // Looking costs less than exchanging, and most slots a busy thread
        // passes are empty or another thread's.
        if (slot.storage.load(std::memory_order_relaxed) == nullptr) continue;
        storage_ = slot.storage.exchange(nullptr, std::memory_order_acquire);
        if (storage_ != nullptr) return;
    }
    storage_ = new PassStorage;
}

PassStorageLease::~PassStorageLease() {
    PassStorage* storage = storage_;
    if (!storage->worthKeeping() || closed.load(std::memory_order_acquire)) {
        delete storage;
        return;
    }
    for (std::size_t i = 0; i < kCachedPassStorages; ++i) {
        Slot& slot = slots[(firstSlot_ + i) % kCachedPassStorages];
        PassStorage* empty = nullptr;
        if (slot.storage.load(std::memory_order_relaxed) == nullptr &&
            slot.storage.compare_exchange_strong(empty, storage, std::memory_order_seq_cst,
                                                 std::memory_order_relaxed)) {
            // The cache may have closed since it was looked at above. Either
            // the closer's sweep comes after this storage went in, and frees
            // it, or this thread sees the cache closed and takes back what
            // the slot holds (this storage, or one that another thread put
            // there in the same way), so that nothing stays behind the sweep.
            if (closed.load(std::memory_order_seq_cst))
                delete slot.storage.exchange(nullptr, std::memory_order_seq_cst);
            return;
        }
    }
    delete storage;  // every slot is taken: more threads draw at once than the cache keeps storage for
}
