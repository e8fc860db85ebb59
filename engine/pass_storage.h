// What a drawing pass needs besides its own stack frame, kept from one pass
// to the next: a host draws thousands of small drawables on every regen, and
// making a parser context, a handler stack and a marker stack for each draw would
// cost more than drawing it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/handler_stack.h"
#include "host/zo_ge.h"
#include "xml/xml_parser.h"

struct PassStorage {
    SaxParser parser;
    HandlerStack handlers;
    std::vector<std::int64_t> markers;
    std::vector<ZoGePoint3d> spareVertices;

    // False when a pass left it holding more than is worth keeping for the
    // next (a hostile document's names, a long polyline's points): it is then
    // freed instead of cached.
    bool worthKeeping() const;
};

// The storage of one pass: taken from the process's cache of idle storage
// when it holds one, made anew otherwise (which may throw std::bad_alloc),
// and handed back to the cache (or freed, when the cache is full or the
// storage is not worth keeping) when the pass ends.
//
// The cache is a few slots that a thread takes a storage from and gives it
// back to by atomic exchange: no lock, no thread-local object, no thread
// started. Each thread starts looking at a slot of its own choosing, so
// threads that draw at the same time seldom meet on one slot. The cache
// holds at most kCachedPassStorages storages (platform/cache_tuning.h), each
// bounded as worthKeeping says; it is emptied when the library is unloaded (or the process ends),
// and nothing of it is tied to the life of a thread, so threads may come
// and go by the thousand and outlive the library.
class PassStorageLease {
public:
    PassStorageLease();
    ~PassStorageLease();
    PassStorageLease(const PassStorageLease&) = delete;
    PassStorageLease& operator=(const PassStorageLease&) = delete;

    PassStorage& operator*() const { return *storage_; }
    PassStorage* operator->() const { return storage_; }

private:
    PassStorage* storage_;
    std::size_t firstSlot_;  // where this thread looks first, for taking and for giving back
};
