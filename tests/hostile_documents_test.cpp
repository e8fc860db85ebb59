// Hostile and broken documents. Whatever a document holds, a draw must
// finish, quickly, without reading any file, and draw what the document
// holds before the point where it breaks off; nothing in place of what it
// could not read.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#  include <fcntl.h>
#  include <sys/stat.h>
#  include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <thread>

#include <zlib.h>

#include "support/document_builder.h"
#include "support/draw_helpers.h"
#include "support/png_writer.h"
#include "support/robustness_documents.h"
#include "support/scratch_directory.h"

namespace {

using Lines = std::vector<std::string>;
using pngfixture::Bytes;
using Clock = std::chrono::steady_clock;

// Everything here draws in well under a second; far longer would be a hang
// (the limit leaves room for the sanitizer builds).
constexpr std::chrono::seconds kTimeLimit{10};

constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;

// What a draw left behind: the host calls, the cursor type and the ids.
struct Trace {
    Lines calls;
    std::string cursor;
    std::vector<std::string> ids;
    std::vector<std::vector<std::uint32_t>> images;

    bool operator==(const Trace& other) const {
        return calls == other.calls && cursor == other.cursor && ids == other.ids;
    }
};

Trace draw(const std::string& document, zorecord::RecordingOptions options = {}) {
    ZoGiXmlDrawStream drawable;
    drawable.setXmlString(document.c_str());
    zorecord::RecordingHost host(options);
    const Clock::time_point start = Clock::now();
    host.draw(drawable);
    EXPECT_LT(Clock::now() - start, kTimeLimit);
    Trace trace{host.lines(), drawable.getCursorType(), {}, host.images()};
    for (std::int64_t marker = 1; const char* id = drawable.getIdNameByGsMarker(marker); ++marker)
        trace.ids.emplace_back(id);
    return trace;
}

template <class T>
bool isPrefix(const std::vector<T>& prefix, const std::vector<T>& whole) {
    return prefix.size() <= whole.size() && std::equal(prefix.begin(), prefix.end(), whole.begin());
}

std::string line(const char* start, const char* end) {
    return std::string("<line start='") + start + "' end='" + end + "'/>";
}
std::string polyline(const char* start, const char* end) {
    return std::string("drawPolyline 2 ") + start + " " + end;
}

// ---------------------------------------------------------------------------
// Every prefix of a document.

// When the prefix ends inside a start tag (after its "<" and before its
// ">"), the position of its "<". The representative document has no "<" or
// ">" inside values or texts.
std::optional<std::size_t> openStartTag(const std::string& prefix) {
    const std::size_t lt = prefix.rfind('<');
    if (lt == std::string::npos || prefix.find('>', lt) != std::string::npos) return std::nullopt;
    const char next = lt + 1 < prefix.size() ? prefix[lt + 1] : '\0';
    if (next == '/' || next == '!' || next == '?') return std::nullopt;
    return lt;
}

// A start tag cut short, closed right after its name or after its last
// complete attribute.
std::string closedAfterLastCompleteAttribute(const std::string& tag) {
    std::size_t end = 1;
    while (end < tag.size() && !std::isspace(static_cast<unsigned char>(tag[end]))) ++end;
    for (std::size_t at = end;;) {
        const std::size_t open = tag.find_first_of("\"'", tag.find('=', at));
        if (open == std::string::npos || tag.find('=', at) == std::string::npos) break;
        const std::size_t close = tag.find(tag[open], open + 1);
        if (close == std::string::npos) break;
        end = at = close + 1;
    }
    return tag.substr(0, end) + ">";
}

// The parser stops at the end of a cut document as at any other fault; what
// it delivered before is exactly what the whole document delivers up to
// there. So a prefix draws the first calls of the whole document, with the
// first of its ids and its cursor type (or none yet) - with one exception:
// a prefix that ends inside a start tag, between attributes, may start that
// element with the attributes complete before the cut. Such an element
// draws from what it has, which need not be what the whole element draws
// first (a circle whose "normal" is cut off takes the default normal). Such
// a prefix draws either as the prefix cut before that tag, or as it with the
// tag closed after its last complete attribute.
TEST(HostileDocuments, EveryPrefixDrawsTheStartOfTheWholeDocument) {
    const std::string document = zotest::representativeDocument();
    const Trace whole = draw(document);
    ASSERT_GT(whole.calls.size(), 40u);
    ASSERT_EQ(whole.ids.size(), 4u);

    const auto startsTheWhole = [&](const Trace& trace) {
        return isPrefix(trace.calls, whole.calls) && isPrefix(trace.ids, whole.ids) &&
               (trace.cursor.empty() || trace.cursor == whole.cursor);
    };
    std::size_t cutInsideStartTags = 0;
    for (std::size_t length = 0; length < document.size(); ++length) {
        const std::string prefix = document.substr(0, length);
        const Trace trace = draw(prefix);
        const std::optional<std::size_t> tag = openStartTag(prefix);
        if (!tag) {
            EXPECT_TRUE(startsTheWhole(trace)) << "prefix of " << length << " bytes";
            continue;
        }
        ++cutInsideStartTags;
        const std::string beforeTag = prefix.substr(0, *tag);
        const Trace before = draw(beforeTag);
        EXPECT_TRUE(startsTheWhole(before)) << "prefix of " << *tag << " bytes";
        EXPECT_TRUE(trace == before || trace == draw(beforeTag + closedAfterLastCompleteAttribute(prefix.substr(*tag))))
            << "prefix of " << length << " bytes";
    }
    EXPECT_GT(cutInsideStartTags, document.size() / 4);
}

// ---------------------------------------------------------------------------
// Nesting and entities.

// A line at depth 2, then elements nested down to `levels` (the document
// element counts as the first level), a line in the innermost one, and a
// line after them at depth 2 again.
std::string nested(int levels, const std::string& open, const std::string& close, bool lineInside) {
    const int count = levels - 2 - (lineInside ? 1 : 0);
    return "<drawable><graphics>" + line("0,0,0", "1,0,0") +
           zotest::nestedTags(count, open, close, lineInside ? line("2,0,0", "3,0,0") : "") + line("4,0,0", "5,0,0") +
           "</graphics></drawable>";
}

// The classic expansion bomb: ten levels of ten references each, a billion
// bytes if expanded. The pass's parser keeps no entity table (it installs
// no entity callbacks), so a reference is an undeclared entity: the first
// one ends the pass, long before anything could be expanded.
std::string entityBomb(const std::string& body) {
    std::string declarations = "<!ENTITY e0 \"0123456789\">";
    for (int level = 1; level < 10; ++level) {
        declarations += "<!ENTITY e" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i) declarations += "&e" + std::to_string(level - 1) + ";";
        declarations += "\">";
    }
    return "<?xml version='1.0'?><!DOCTYPE drawable [" + declarations + "]>" + body;
}

// One large entity referenced many times, which fools expansion counters
// that look at nesting only.
std::string quadraticBlowup(const std::string& body) {
    return "<?xml version='1.0'?><!DOCTYPE drawable [<!ENTITY big \"" + std::string(100000, 'x') + "\">]>" + body;
}

struct Case {
    const char* name;
    std::string document;
    Lines calls;  // exactly what the draw must make
};

TEST(HostileDocuments, NestingAndEntitiesEndThePassWhereTheyBreakOff) {
    const std::string first = polyline("0 0 0", "1 0 0"), inner = polyline("2 0 0", "3 0 0"),
                      after = polyline("4 0 0", "5 0 0");
    const std::string bomb = "<drawable cursor='kept'><graphics>" + line("0,0,0", "1,0,0") + "&e9;" +
                             line("4,0,0", "5,0,0") + "</graphics></drawable>";
    const std::string bombInAttribute = "<drawable><graphics>" + line("0,0,0", "1,0,0") +
                                        "<graphics id='&e9;'>" + line("4,0,0", "5,0,0") +
                                        "</graphics></graphics></drawable>";
    const std::string manyReferences = "<drawable><graphics>" + line("0,0,0", "1,0,0") +
                                       zotest::repeated("&big;", 10000) + "</graphics></drawable>";
    const Case cases[] = {
        {"257 levels of graphics", nested(257, "<graphics>", "</graphics>", true), {first, inner, after}},
        {"258 levels of graphics", nested(258, "<graphics>", "</graphics>", true), {first}},
        {"257 levels of skipped elements", nested(257, "<skipped>", "</skipped>", false), {first, after}},
        {"258 levels of skipped elements", nested(258, "<skipped>", "</skipped>", false), {first}},
        {"100000 levels", nested(100000, "<graphics>", "</graphics>", true), {first}},
        {"expansion bomb in the text", entityBomb(bomb), {first}},
        {"expansion bomb in an attribute", entityBomb(bombInAttribute), {first}},
        {"one large entity referenced 10000 times", quadraticBlowup(manyReferences), {first}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Trace trace = draw(c.document);
        EXPECT_EQ(trace.calls, c.calls);
        EXPECT_TRUE(trace.ids.empty());
    }
    EXPECT_EQ(draw(entityBomb(bomb)).cursor, "kept");
}

// ---------------------------------------------------------------------------
// Files named by the document.

#if !defined(_WIN32)
// A FIFO that tells whether anyone opened it: a reader's open blocks until
// a writer comes, and a non-blocking open for writing succeeds only while a
// reader is there. The watcher keeps trying; when it gets in, it writes the
// marker and closes, so a reader would see the marker and never hang.
class WatchedFifo {
public:
    WatchedFifo(const std::string& path, const std::string& marker) : path_(path) {
        if (mkfifo(path.c_str(), 0600) != 0) return;
        watcher_ = std::thread([this, marker] {
            while (!stop_) {
                const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    opened_ = true;
                    const ssize_t written = ::write(fd, marker.data(), marker.size());
                    (void)written;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~WatchedFifo() {
        stop_ = true;
        if (watcher_.joinable()) watcher_.join();
        std::remove(path_.c_str());
    }
    bool ready() const { return watcher_.joinable(); }
    bool opened() const { return opened_; }

private:
    std::string path_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> opened_{false};
    std::thread watcher_;
};
#endif

// "file://" and an absolute path, with the third slash that a Windows path
// (starting with its drive letter) needs.
std::string fileUri(const std::string& path) { return (path.front() == '/' ? "file://" : "file:///") + path; }

const std::string kFileMarker = "ZODRAW-FILE-CONTENT-MARKER";
// Read as a DTD it gives the drawable a cursor and defines an entity; read
// as an entity's replacement text it is the marker itself.
const std::string kMarkedDtd =
    "<!ATTLIST drawable cursor CDATA \"" + kFileMarker + "\"><!ENTITY leak \"" + kFileMarker + "\">";

// Draws documents that name path in every way libxml2 could load it and
// expects none of them to show what the file holds.
void expectNeverRead(const std::string& path) {
    // Each document draws a graphics element with the id "before" and a line
    // ahead of the reference to the file, except where the reference stands
    // in the DTD: an undeclared parameter entity there ends the pass before
    // the document element.
    struct Document {
        std::string text;
        bool drawsBody;
    };
    const std::string uri = fileUri(path);
    const std::string body = "<graphics id='before'>" + line("0,0,0", "1,0,0") + "</graphics>";
    const std::vector<Document> documents = {
        {"<!DOCTYPE drawable SYSTEM '" + path + "'><drawable>" + body + "<graphics id='&leak;'/></drawable>", true},
        {"<!DOCTYPE drawable SYSTEM '" + uri + "'><drawable>" + body + "</drawable>", true},
        {"<!DOCTYPE drawable PUBLIC '-//zodraw//x' '" + uri + "'><drawable>" + body + "</drawable>", true},
        {"<!DOCTYPE drawable [<!ENTITY ext SYSTEM '" + path + "'>]><drawable>" + body +
             "<graphics id='x'>&ext;</graphics></drawable>",
         true},
        {"<!DOCTYPE drawable [<!ENTITY ext SYSTEM '" + uri + "'>]><drawable>" + body +
             "<graphics id='&ext;'/></drawable>",
         true},
        {"<!DOCTYPE drawable [<!ENTITY % p SYSTEM '" + path + "'> %p;]><drawable>" + body + "</drawable>", false},
        {"<?xml version='1.0' standalone='no'?><!DOCTYPE drawable SYSTEM '" + path + "' [<!ENTITY % p SYSTEM '" +
             uri + "'> %p;]><drawable>" + body + "<graphics id='&leak;'/></drawable>",
         true},
        {"<drawable xmlns:xi='http://www.w3.org/2001/XInclude'>" + body + "<xi:include href='" + path +
             "' parse='text'/></drawable>",
         true},
    };
    for (const Document& document : documents) {
        SCOPED_TRACE(document.text);
        ZoGiXmlDrawStream drawable;
        drawable.setXmlString(document.text.c_str());
        zorecord::RecordingHost host;
        const std::string trace = zorecord::trace(drawable, host);
        EXPECT_EQ(trace.find(kFileMarker), std::string::npos) << trace;
        if (!document.drawsBody) {
            EXPECT_TRUE(host.lines().empty()) << trace;
            continue;
        }
        const Lines drawn = {"applyMarker 1", polyline("0 0 0", "1 0 0"), "applyMarker 0"};
        EXPECT_TRUE(isPrefix(drawn, host.lines())) << trace;
        EXPECT_STREQ(drawable.getIdNameByGsMarker(1), "before");
    }
}

TEST(HostileDocuments, FilesNamedByTheDocumentAreNeverRead) {
    const zotest::ScratchDirectory directory("zodraw-hostile");
    const std::string regular = directory.file("file.dtd");
    std::ofstream(regular) << kMarkedDtd;
    expectNeverRead(regular);
}

#if !defined(_WIN32)
// Not even opened: a FIFO tells. (Windows has no FIFOs.)
TEST(HostileDocuments, FifosNamedByTheDocumentAreNeverOpened) {
    const zotest::ScratchDirectory directory("zodraw-hostile");
    const std::string fifo = directory.file("fifo.dtd");
    WatchedFifo watched(fifo, kMarkedDtd);
    ASSERT_TRUE(watched.ready());
    expectNeverRead(fifo);
    EXPECT_FALSE(watched.opened());
}
#endif

// ---------------------------------------------------------------------------
// Large values and texts.

TEST(HostileDocuments, MegabytesOfValuesAndTextsDrawWhatTheLimitsAllow) {
    const std::string first = polyline("0 0 0", "1 0 0"), after = polyline("4 0 0", "5 0 0");
    const std::string spaces(10000000, ' ');
    const std::string text(30000000, 'x');
    const auto around = [](const std::string& middle) {
        return "<drawable><graphics>" + line("0,0,0", "1,0,0") + middle + line("4,0,0", "5,0,0") +
               "</graphics></drawable>";
    };
    // One start tag of 2001 attributes of 5,000 bytes: over 10,000,000 bytes.
    std::string longTag = "<graphics";
    for (int i = 0; i <= 2000; ++i) longTag += " a" + std::to_string(i) + "='" + std::string(4990, 'v') + "'";
    const Case cases[] = {
        {"a vertex text inside 20 MB of white space",
         around("<polyline><vertices><vertex>" + spaces + "7,8,9" + spaces + "</vertex><vertex>1,1,1</vertex>"
                "</vertices></polyline>"),
         {first, "drawPolyline 2 7 8 9 1 1 1", after}},
        {"30 MB of text inside graphics", around(text), {first, after}},
        {"30 MB of text inside a skipped element", around("<skipped>" + text + "</skipped>"), {first, after}},
        {"an unknown attribute of 9,000,000 bytes",
         around("<line start='2,0,0' end='3,0,0' unknown='" + std::string(9000000, 'u') + "'/>"),
         {first, polyline("2 0 0", "3 0 0"), after}},
        // The value is within its limit, so the element starts; its start
        // tag, though, runs over 10,000,000 bytes, which ends the pass.
        {"an unknown attribute of 10,000,000 bytes",
         around("<line start='2,0,0' end='3,0,0' unknown='" + std::string(10000000, 'u') + "'/>"),
         {first, polyline("2 0 0", "3 0 0")}},
        {"an attribute of 10,000,001 bytes",
         around("<line start='2,0,0' end='3,0,0' unknown='" + std::string(10000001, 'u') + "'/>"), {first}},
        {"a start tag of more than 10,000,000 bytes", around(longTag + ">" + line("2,0,0", "3,0,0") + "</graphics>"),
         {first}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(draw(c.document).calls, c.calls);
    }
}

// ---------------------------------------------------------------------------
// Line breaks and Base64 text.

TEST(HostileDocuments, CrLfOrCrLineBreaksEverywhereDrawTheSame) {
    const Trace withLineFeeds = draw(zotest::representativeDocument("\n"));
    for (const char* lineBreak : {"\r\n", "\r", "\r\n\r\n \t"}) {
        SCOPED_TRACE(testing::PrintToString(lineBreak));
        const Trace trace = draw(zotest::representativeDocument(lineBreak));
        EXPECT_EQ(trace, withLineFeeds);
        EXPECT_EQ(trace.images, withLineFeeds.images);
    }
}

std::string imageElement(std::uint32_t width, std::uint32_t height, const std::string& text) {
    return zotest::inGraphics("<image position='0,0,0' uDir='1,0,0' vDir='0,1,0' srcWidth='" +
                              std::to_string(width) + "' srcHeight='" + std::to_string(height) + "'>" + text +
                              "</image>");
}

std::string base64(const Bytes& data) {
    char* text = ZoEncodeBinaryToBase64(data.data(), data.size());
    std::string result(text);
    delete[] text;
    return result;
}

std::vector<std::uint32_t> asPixels(const Bytes& bgra) {
    std::vector<std::uint32_t> pixels(bgra.size() / 4);
    std::memcpy(pixels.data(), bgra.data(), pixels.size() * 4);
    return pixels;
}

// Garbage outside the Base64 alphabet is skipped wherever it stands (it must
// still be text the XML parser accepts); garbage inside the alphabet makes
// other bytes, which are not PNG data: the announced size in opaque black.
TEST(HostileDocuments, Base64FullOfGarbage) {
    const pngfixture::PngImage png =
        pngfixture::PngImage::rgba(6, 4, pngfixture::noiseSamples(6, 4, PNG_COLOR_TYPE_RGBA, 8));
    const std::string clean = base64(pngfixture::writePng(png));
    const std::vector<std::uint32_t> expected = asPixels(pngfixture::expectedBgra(png));
    const std::vector<std::uint32_t> black(6 * 4, kOpaqueBlack);

    std::string interleaved, padded, trailing = clean + "AAAABBBBCCCC";
    for (char c : clean) {
        interleaved += c;
        interleaved += " \t!*=&amp;\xC3\xA9\xE2\x82\xAC-.:;_~";  // é, €
        padded += c;
        padded += "===";
    }
    struct Text {
        const char* name;
        std::string text;
        const std::vector<std::uint32_t>& pixels;
    };
    const Text texts[] = {
        {"punctuation, entities and non-ASCII between all characters", interleaved, expected},
        {"padding between all characters", padded, expected},
        {"alphabet characters after the file", trailing, expected},
        {"only characters outside the alphabet", std::string(100000, '!'), black},
        {"only alphabet characters", std::string(100000, 'A'), black},
        {"a file cut into lines of one character", [&] {
             std::string lines;
             for (char c : clean) (lines += c) += "\r\n";
             return lines;
         }(), expected},
    };
    for (const Text& t : texts) {
        SCOPED_TRACE(t.name);
        const Trace trace = draw(imageElement(6, 4, t.text));
        ASSERT_EQ(trace.images.size(), 1u);
        EXPECT_EQ(trace.images[0], t.pixels);
    }
}

// ---------------------------------------------------------------------------
// Damaged PNG files inside an image element.

// A file of 16 by 8 pixels of noise, its image data in IDAT chunks of 64
// bytes, so that damage can land between rows.
pngfixture::PngImage noiseImage() {
    pngfixture::PngImage png =
        pngfixture::PngImage::rgba(16, 8, pngfixture::noiseSamples(16, 8, PNG_COLOR_TYPE_RGBA, 8));
    png.idatSize = 64;
    return png;
}

void putUint32(Bytes& file, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) file.at(at + i) = static_cast<unsigned char>(value >> (24 - 8 * i));
}

// Rewrites a chunk's data at `offset` and gives the chunk a correct CRC again.
void patchChunk(Bytes& file, const char* type, std::size_t offset, std::uint32_t value) {
    const std::size_t at = *pngfixture::findChunk(file, type);
    putUint32(file, at + 8 + offset, value);
    const std::uint32_t length = pngfixture::chunkDataLength(file, at);
    putUint32(file, at + 8 + length, std::uint32_t(crc32(crc32(0L, Z_NULL, 0), &file[at + 4], uInt(length + 4))));
}

// A zlib stream that inflates to `size` zero bytes, made piece by piece.
Bytes deflatedZeros(std::size_t size) {
    z_stream stream{};
    deflateInit(&stream, Z_BEST_SPEED);
    Bytes zeros(1 << 20), out, buffer(1 << 16);
    for (std::size_t done = 0; done < size;) {
        const std::size_t piece = std::min(zeros.size(), size - done);
        done += piece;
        stream.next_in = zeros.data();
        stream.avail_in = uInt(piece);
        const int flush = done == size ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = buffer.data();
            stream.avail_out = uInt(buffer.size());
            deflate(&stream, flush);
            out.insert(out.end(), buffer.data(), stream.next_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

// What a damaged file may draw: nothing, or the image with the rows decoded
// before the damage and the rest opaque black.
enum class Outcome {
    nothing,
    allRows,     // the damage lies after the image data, or is benign
    someRows,    // rows before the damage, then black (maybe no rows at all)
    rowsBefore,  // either of the two
};

struct Damage {
    std::string name;
    Bytes file;
    Outcome outcome;
    std::uint32_t width = 16, height = 8;  // the size the element announces
    std::size_t cut = 0;                   // the file's length, for a cut file
};

// The number of leading rows equal to the expected image; every later pixel
// must be opaque black.
std::size_t rowsBeforeTheDamage(const std::vector<std::uint32_t>& got, const std::vector<std::uint32_t>& expected,
                                std::size_t width) {
    std::size_t rows = 0;
    while ((rows + 1) * width <= got.size() &&
           std::equal(got.begin() + rows * width, got.begin() + (rows + 1) * width, expected.begin() + rows * width))
        ++rows;
    EXPECT_TRUE(std::all_of(got.begin() + rows * width, got.end(), [](std::uint32_t p) { return p == kOpaqueBlack; }))
        << "a row after the damage is neither the image's nor black";
    return rows;
}

TEST(HostileDocuments, DamagedPngFiles) {
    const pngfixture::PngImage png = noiseImage();
    const Bytes file = pngfixture::writePng(png);
    const std::vector<std::uint32_t> expected = asPixels(pngfixture::expectedBgra(png));
    ASSERT_GE(pngfixture::chunkCount(file, "IDAT"), 4u);

    std::vector<Damage> damages;
    // Cut at every chunk boundary and in the middle of every chunk. Cuts
    // before the last IDAT chunk lose rows; later ones may keep them all.
    const std::size_t lastImageData =
        *pngfixture::findChunk(file, "IDAT", int(pngfixture::chunkCount(file, "IDAT") - 1));
    for (std::size_t at = 0; at + 12 <= file.size();) {
        const std::size_t length = at == 0 ? 8 : std::size_t(pngfixture::chunkDataLength(file, at)) + 12;
        for (const std::size_t cut : {at, at + length / 2}) {
            damages.push_back({"cut after " + std::to_string(cut) + " bytes", pngfixture::truncated(file, cut),
                               cut < lastImageData ? Outcome::someRows : Outcome::rowsBefore, 16, 8, cut});
        }
        at += length;
    }
    const auto damaged = [&](auto change) {
        Bytes copy = file;
        change(copy);
        return copy;
    };
    damages.push_back({"bad CRC in IHDR", damaged([](Bytes& f) { pngfixture::corruptCrc(f, "IHDR"); }),
                       Outcome::someRows});
    damages.push_back({"bad CRC in the second IDAT", damaged([](Bytes& f) { pngfixture::corruptCrc(f, "IDAT", 1); }),
                       Outcome::someRows});
    damages.push_back({"bad CRC in IEND", damaged([](Bytes& f) { pngfixture::corruptCrc(f, "IEND"); }),
                       Outcome::allRows});
    damages.push_back({"bad CRC in an ancillary chunk", damaged([](Bytes& f) {
                           pngfixture::insertChunkBefore(f, "IDAT", pngfixture::makeChunk("tEXt", {'k', 0, 'v'}));
                           pngfixture::corruptCrc(f, "tEXt");
                       }),
                       Outcome::allRows});
    damages.push_back({"bad zlib checksum", damaged([](Bytes& f) {
                           // The Adler-32 checksum ends the zlib stream, in the last IDAT.
                           const std::size_t last = pngfixture::chunkCount(f, "IDAT") - 1;
                           const std::size_t at = *pngfixture::findChunk(f, "IDAT", int(last));
                           const std::size_t length = pngfixture::chunkDataLength(f, at);
                           ASSERT_GE(length, 4u);
                           Bytes chunk = pngfixture::takeChunk(f, "IDAT", int(last));
                           Bytes data(chunk.begin() + 8, chunk.end() - 4);
                           data.back() ^= 0x55;
                           const Bytes mended = pngfixture::makeChunk("IDAT", data);
                           f.insert(f.begin() + std::ptrdiff_t(at), mended.begin(), mended.end());
                       }),
                       // libpng finds it in the same step that completes
                       // the last row, which it then does not deliver.
                       Outcome::rowsBefore});
    damages.push_back({"zero width", damaged([](Bytes& f) { patchChunk(f, "IHDR", 0, 0); }), Outcome::someRows});
    damages.push_back({"zero height", damaged([](Bytes& f) { patchChunk(f, "IHDR", 4, 0); }), Outcome::someRows});
    damages.push_back({"width over the format's limit", damaged([](Bytes& f) { patchChunk(f, "IHDR", 0, 0x80000000u); }),
                       Outcome::someRows});
    damages.push_back({"width over 1,000,000", damaged([](Bytes& f) { patchChunk(f, "IHDR", 0, 1000001); }),
                       Outcome::nothing});
    damages.push_back({"width over 1,000,000, announced as such",
                       damaged([](Bytes& f) { patchChunk(f, "IHDR", 0, 1000001); }), Outcome::nothing, 1000001, 8});
    damages.push_back({"another width than announced", file, Outcome::nothing, 15, 8});
    damages.push_back({"a 9 MB private chunk", damaged([](Bytes& f) {
                           pngfixture::insertChunkBefore(f, "IDAT", pngfixture::makeChunk("prVt", Bytes(9000000, 1)));
                       }),
                       Outcome::allRows});
    damages.push_back({"a 9 MB text chunk", damaged([](Bytes& f) {
                           Bytes text(9000000, 't');
                           text[0] = 'k';
                           text[1] = 0;
                           pngfixture::insertChunkBefore(f, "IDAT", pngfixture::makeChunk("tEXt", text));
                       }),
                       Outcome::allRows});
    damages.push_back({"a compressed text chunk that inflates to 256 MB", damaged([](Bytes& f) {
                           Bytes data = {'k', 0, 0};
                           const Bytes bomb = deflatedZeros(std::size_t(1) << 28);
                           data.insert(data.end(), bomb.begin(), bomb.end());
                           pngfixture::insertChunkBefore(f, "IDAT", pngfixture::makeChunk("zTXt", data));
                       }),
                       Outcome::allRows});
    damages.push_back({"a chunk announcing 2 GB that the file does not hold", damaged([](Bytes& f) {
                           Bytes chunk = pngfixture::makeChunk("prVt", Bytes(16, 1));
                           putUint32(chunk, 0, 0x7FFFFFFFu);
                           pngfixture::insertChunkBefore(f, "IDAT", chunk);
                       }),
                       Outcome::someRows});

    bool someCutKeptSomeRows = false;
    std::size_t rowsOfTheLastCut = 0;
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        const Trace trace = draw(imageElement(damage.width, damage.height, base64(damage.file)));
        if (damage.outcome == Outcome::nothing) {
            EXPECT_TRUE(trace.calls.empty());
            continue;
        }
        ASSERT_EQ(trace.images.size(), 1u);
        const std::size_t rows = rowsBeforeTheDamage(trace.images[0], expected, 16);
        if (damage.outcome == Outcome::allRows) {
            EXPECT_EQ(rows, 8u);
        }
        if (damage.outcome == Outcome::someRows) {
            EXPECT_LT(rows, 8u);
        }
        if (damage.cut != 0) {
            // A longer file never draws fewer rows.
            EXPECT_GE(rows, rowsOfTheLastCut);
            rowsOfTheLastCut = rows;
            someCutKeptSomeRows = someCutKeptSomeRows || (rows > 0 && rows < 8);
        }
    }
    EXPECT_TRUE(someCutKeptSomeRows);
}

// Palette indexes beyond the palette's end read no memory past it: those
// pixels come out opaque black, the others as the palette says.
TEST(HostileDocuments, PaletteIndexesOutOfRange) {
    pngfixture::PngImage png;
    png.width = 8;
    png.height = 2;
    png.colorType = PNG_COLOR_TYPE_PALETTE;
    png.bitDepth = 8;
    png.palette = pngfixture::testPalette(16);
    for (std::uint16_t i = 0; i < 16; ++i) png.samples.push_back(i);
    Bytes file = pngfixture::writePng(png);
    // Keep only the first two colours.
    pngfixture::takeChunk(file, "PLTE");
    const Bytes twoColours = {png.palette[0].red, png.palette[0].green, png.palette[0].blue,
                              png.palette[1].red, png.palette[1].green, png.palette[1].blue};
    pngfixture::insertChunkBefore(file, "IDAT", pngfixture::makeChunk("PLTE", twoColours));

    const Trace trace = draw(imageElement(8, 2, base64(file)));
    ASSERT_EQ(trace.images.size(), 1u);
    const std::vector<std::uint32_t>& pixels = trace.images[0];
    ASSERT_EQ(pixels.size(), 16u);
    for (std::size_t i = 0; i < 16; ++i) {
        std::uint32_t colour = kOpaqueBlack;
        if (i < 2) colour |= std::uint32_t(png.palette[i].red) << 16 | png.palette[i].green << 8 | png.palette[i].blue;
        EXPECT_EQ(pixels[i], colour) << "index " << i;
    }
}

}  // namespace
