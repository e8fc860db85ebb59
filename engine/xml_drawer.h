// One drawing pass: libxml2 streams the owner's text through three callbacks
// and the drawer dispatches them to a stack of element handlers.
#pragma once

#include <libxml/parser.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "engine/element_handler.h"
#include "host/zo_ge.h"

class ZoGiXmlDrawStreamImp;
class ZoGiCommonDraw;
class ZoGiEntityTraits;
class ZoGiGeometrySink;

// Memory for the handlers of one pass. A pass creates and destroys one
// handler per element, nearly always the most recently freed size again, so
// freed blocks go on a list per size and are handed out again; the chunks
// they are cut from are returned when the pool (the pass) ends.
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

    // Blocks are multiples of this, which is also their alignment.
    static constexpr std::size_t kGranule = alignof(std::max_align_t);
    // Larger requests (no handler is this large) go to operator new.
    static constexpr std::size_t kLargestBlock = 512;
    // Blocks are cut from chunks of this size, a few dozen handlers each.
    static constexpr std::size_t kChunkBytes = 16 * 1024;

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

class XmlDrawer {
public:
    XmlDrawer(ZoGiXmlDrawStreamImp* owner, ZoGiCommonDraw* drawContext);
    XmlDrawer(const XmlDrawer&) = delete;
    XmlDrawer& operator=(const XmlDrawer&) = delete;
    // Releases every handler still open, without calling anything on them.
    virtual ~XmlDrawer();

    // Parses the owner's text from the document root; returns the parser's
    // result (0 for a well-formed document), which nobody needs.
    int run();
    // The same with another handler standing for the level above the
    // document element.
    int runWithRoot(HandlerPtr root);

    void handleStart(const char* localName, std::int32_t attributeCount, const unsigned char** attributes);
    void handleEnd();
    void handleCharacters(const char* bytes, std::int32_t count);

    // The geometry sink of the draw context, or null when the context is
    // neither a world nor a viewport draw.
    ZoGiGeometrySink* currentGeometry() const;
    ZoGiEntityTraits* currentTraits() const;

    // Creates a handler for this pass, in the pass's pool: handlers never
    // outlive the pass (the drawer releases them all before it ends).
    template <class Handler, class... Args>
    HandlerPtr make(Args&&... args) {
        static_assert(alignof(Handler) <= HandlerPool::kGranule, "handlers need no extra alignment");
        return std::allocate_shared<Handler>(HandlerAllocator<Handler>(&handlerPool_), std::forward<Args>(args)...);
    }

    ZoGiXmlDrawStreamImp* owner;
    ZoGiCommonDraw* drawContext;
    xmlSAXHandler saxHandler;
    std::int64_t nextMarker = 1;
    std::vector<std::int64_t> markerStack;
    std::vector<HandlerPtr> handlerStack;
    std::int32_t ignoreDepth = 0;

    // Storage for the points of "vertices" elements, lent to one element at
    // a time and given back, emptied, when it ends.
    std::vector<ZoGePoint3d> spareVertices;

    // Ends the pass as malformed XML would: the parser stops, open handlers
    // are released without onEnd. Called when a callback fails.
    void abandon();
    bool abandoned() const { return abandoned_; }

private:
    void releaseHandlers();

    // Outlives every handler of the pass: the destructor's body empties
    // handlerStack before any member is destroyed.
    HandlerPool handlerPool_;
    xmlParserCtxtPtr parser_ = nullptr;
    bool abandoned_ = false;
};
