// Base64 (standard alphabet, "=" padding) as two resumable state machines:
// text may be decoded, and data encoded, in pieces that end anywhere, the
// state carrying over from one piece to the next.
#pragma once

#include <cstddef>
#include <cstdint>

// Encoded text is broken into lines of this many four-character groups
// (72 characters), each line ended by a line feed.
constexpr int kBase64GroupsPerLine = 18;

// step: position of the next character within its group of four (0 to 3).
// partial: the output byte assembled so far from the earlier characters.
struct Base64DecodeState {
    int step = 0;
    unsigned char partial = 0;
};

// step: bytes of the current group of three consumed so far (0 to 2).
// carry: bits of those bytes still to go into the next character.
// groupsOnLine: complete four-character groups on the current line (0 to 17).
struct Base64EncodeState {
    int step = 0;
    unsigned char carry = 0;
    int groupsOnLine = 0;
};

// Decodes length characters, skipping every byte outside the alphabet ("="
// and line breaks included), and writes the bytes completed into output.
// Returns their number; the byte under way stays in the state. output must
// have room for length bytes (each character completes at most one byte):
// the wide stores of the fast path may leave scratch in that room after the
// bytes returned, which the next block, written right after them, overwrites.
std::size_t decodeBlock(const char* text, std::size_t length, unsigned char* output,
                        Base64DecodeState& state);

// The loop decodeBlock takes over whole lines: the widest this processor
// runs (SSSE3's, where it has it), or the scalar one that a processor
// without SSSE3 runs. Both decode exactly alike; the switch is for the tests
// that hold them to each other (it is not exported, and nothing in the
// library sets it). It applies to the decodes that start after it is set,
// on every thread.
enum class Base64DecodePath { widest, scalar };
void setBase64DecodePath(Base64DecodePath path);
// Whether the widest path is wider than the scalar one here.
bool base64DecodesWide();

// Encodes length bytes, continuing the current group and line; returns the
// number of characters written. Bytes that do not complete a group stay in
// the state (after their first character has been written).
std::size_t encodeBlock(const unsigned char* data, std::size_t length, char* output,
                        Base64EncodeState& state);

// Completes the pending group with its padding and writes the final line
// feed; returns the number of characters written (1 to 4). The state is
// back to its initial value afterwards.
std::size_t encodeEnd(char* output, Base64EncodeState& state);

// Exact size of the text encodeBlock + encodeEnd produce for dataLength
// bytes from the initial state, or UINT64_MAX when that size itself does not
// fit in 64 bits (data that no address space can hold).
std::uint64_t encodedLength(std::uint64_t dataLength);

// The text returned when no text can be produced: a new buffer holding only
// the terminating zero (release with delete[]).
char* newEmptyText();

// The whole-buffer forms behind the public ZoDecodeBase64ToBinary and
// ZoEncodeBinaryToBase64, which say what they take and give. Their buffers,
// and ZoEncodeBitmap's, are arrays of bytes from new[]: freeEncodedBuffer
// releases any of them.
unsigned char* decodeBase64Text(const char* text, std::uint64_t textLength, std::uint64_t& decodedLength);
char* encodeBase64Text(const unsigned char* data, std::uint64_t dataLength);
void freeEncodedBuffer(void* buffer);
