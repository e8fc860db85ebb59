// Every limit the library holds a document, an image or a bitmap to, with its
// reason. Most are not ours to choose: they are the limits of the parsers and
// formats underneath, written here so that the code that must agree with
// them, the tests and the documentation have one place to read them from.
#pragma once

#include <cstddef>
#include <cstdint>

// --- The document (held to these by libxml2's parser) ----------------------

// The deepest an element may open before libxml2 stops the parse: it refuses
// an element that opens while more than 256 are already open (its
// xmlParserMaxDepth; the library never asks for XML_PARSE_HUGE, which would
// lift this and the text limits below). So 257 levels draw, the "drawable"
// element counting as the first, and the 258th ends the pass as malformed XML
// would, what came before staying drawn.
constexpr int kLibxmlMaxOpenElements = 256;
constexpr int kMaxElementDepth = kLibxmlMaxOpenElements + 1;

// The longest attribute value, and the longest run of text or single start
// tag, that libxml2 reads (its XML_MAX_TEXT_LENGTH): anything longer ends the
// pass as malformed XML would.
constexpr std::size_t kMaxTextBytes = 10000000;

// The longest document a drawable stores: its length goes to the parser as a
// 32-bit signed integer. A longer text is not stored at all.
constexpr std::size_t kMaxDocumentBytes = 2147483647;

// --- Images ("image" elements and the PNG files they hold) ------------------

// The widest or tallest image a document may announce, or a PNG file hold.
// Larger sides draw nothing: no buffer is asked for.
constexpr std::uint32_t kMaxImageSide = 1000000;

// Images of this many pixels or more are refused: 2^29 pixels of 4 bytes are
// 2 GiB, beyond what one buffer of the host's image is meant to hold, and a
// small document must not make the host allocate gigabytes.
constexpr std::uint64_t kMaxImagePixels = std::uint64_t(1) << 29;

// Set on every PNG read, so that what a document meets does not depend on how
// libpng was built: the largest ancillary chunk libpng may allocate (image
// data is not limited by it), and the most ancillary chunks (texts, sPLT,
// unknown) it keeps for one image.
constexpr std::size_t kMaxPngChunkBytes = 8000000;
constexpr std::uint32_t kMaxPngChunkCount = 1000;

// --- Bitmaps (ZoEncodeBitmap) ----------------------------------------------

// The bitmap file header's size and offset fields are 32 bits: a bitmap whose
// file would be larger cannot be described, and is encoded as the empty text.
constexpr std::uint64_t kMaxBitmapFileSize = 0xFFFFFFFFu;

// --- What a draw keeps for the next (the pass storage cache) ----------------

// Texts up to this size are pushed whole into a parser context kept from the
// draw before; longer ones are parsed by a fresh context, as libxml2 parses
// memory by itself. The small drawables a host draws by the thousand are far
// below it; near it the two ways take about as long, and far above it
// pushing one chunk gets slower and meets libxml2's lookup limit
// (kMaxTextBytes).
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
