// Every limit the library holds a document, an image or a bitmap to, with its
// reason. Most are not ours to choose: they are the limits of the parsers and
// formats underneath, written here so that the code that must agree with
// them, the tests and the documentation have one place to read them from.
// How much a draw keeps for the next is tuning, not a limit of what draws:
// platform/cache_tuning.h.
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
