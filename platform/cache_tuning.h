// How much a draw keeps for the next: the cache of pass storage and the
// parser state in it, and the slack of a drawable's text, cursor type and
// marker-to-id table. These are tuning,
// chosen from measurements (docs/performance.md), not limits of what a
// document may hold: a document past them draws the same, only its storage
// is freed after the draw instead of kept.
#pragma once

#include <cstddef>
#include <cstdint>

// Texts up to this size are pushed whole into a parser context kept from the
// draw before; longer ones are parsed by a fresh context, as libxml2 parses
// memory by itself. The small drawables a host draws by the thousand are far
// below it; near it the two ways take about as long, and far above it
// pushing one chunk gets slower and meets libxml2's lookup limit
// (kMaxTextBytes, platform/limits.h).
constexpr std::int32_t kMaxPushedTextBytes = 256 * 1024;

// The longest XML declaration ("<?xml" to "?>") of a text that is pushed;
// a text whose declaration runs on is parsed by a fresh context. Once a
// declaration has named its encoding, libxml2's push parser has only the
// next 180 bytes decoded until the declaration ends, and fails a longer
// one that pulling reads. Declarations as written are some 40 to 60 bytes.
constexpr std::size_t kMaxPushedDeclarationBytes = 128;

// Sets of pass storage (a parser context, handler storage, stacks) that the
// process keeps between draws: more than the threads a host draws on at once.
constexpr std::size_t kCachedPassStorages = 32;

// A kept parser context keeps every name it has met (its dictionary) and an
// array as large as the most attributes one element had; documents of one
// vocabulary need a few dozen of each. Past these, or past the stack sizes
// below, a pass's storage is freed after its draw instead of kept.
constexpr std::size_t kMaxKeptNames = 1024;
constexpr std::size_t kMaxKeptNameBytes = 64 * 1024;
constexpr int kMaxKeptAttributes = 256;
constexpr std::size_t kMaxKeptMarkers = 1024;
// Storage of the handlers of the elements open at one time: a small drawable
// takes one 4 KiB chunk of it, the deepest documents a few dozen.
constexpr std::size_t kMaxKeptHandlerBytes = 32 * 1024;
constexpr std::size_t kMaxKeptHandlerSlots = 1024;
constexpr std::size_t kMaxKeptVertices = 4096;

// Room a drawable's marker-to-id table may keep unused between draws beyond
// its ids: trimming a few bytes would cost a heap call on every draw of a
// document whose ids change a little.
constexpr std::size_t kMaxIdTableSlackBytes = 64;

// Room a drawable's text or cursor type may keep unused beyond its bytes:
// a text stored again at about the same length reuses its storage, one much
// shorter (or none) lets the old storage go.
constexpr std::size_t kMaxKeptTextSlackBytes = 64;
