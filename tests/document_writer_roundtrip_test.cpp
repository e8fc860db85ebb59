// What the document writer writes is what a draw does: random documents are
// built twice, once through the writer and once as the host calls a draw of
// them must make; the written text is stored in a drawable and drawn on the
// recording host, and the trace must equal the expected calls line for line,
// every number bit for bit (a second sink records the raw doubles, since the
// trace prints both zeros as 0) and every id as getIdNameByGsMarker returns it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "writer/ZoDrawDocument.h"
#include "testkit/recording_host.h"
#include "support/png_writer.h"
#include "support/writer_values.h"

namespace {

using Rng = std::mt19937_64;

// ---------------------------------------------------------------------------
// Random values.

double randomNumber(Rng& rng) {
    // Both zeros, the smallest and largest subnormals, the ends of the normal range and values
    // that are hard to print exactly. 9007199254740993 is 2^53 + 1, which no double holds, so the
    // literal itself is already 9007199254740992.
    static const double kSpecial[] = {
        0.0, -0.0, std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
        DBL_MIN, -DBL_MIN, std::nextafter(DBL_MIN, 0.0), DBL_MAX, -DBL_MAX, 0.1, -1.0 / 3.0, 1e23, 5e-324 * 3,
        9007199254740993.0, 1e-310, 123456.789e300,
    };
    // Remainders 4 and 5 both reach the default, so a third of the numbers are ordinary values
    // within a million of zero.
    switch (rng() % 6) {
        case 0: return kSpecial[rng() % (sizeof kSpecial / sizeof kSpecial[0])];
        case 1: {  // any finite bit pattern
            // Infinities and NaNs are drawn again. They are the patterns whose exponent bits are
            // all ones, 1 in 2048, so the loop rarely repeats.
            for (;;) {
                const std::uint64_t bits = rng();
                double value;
                std::memcpy(&value, &bits, sizeof value);
                if (std::isfinite(value)) return value;
            }
        }
        case 2: {  // a subnormal
            // The masks keep the 52 fraction bits and the sign bit 63. The exponent stays zero,
            // which makes the value subnormal, or a zero if the fraction is zero too.
            const std::uint64_t bits = (rng() & ((std::uint64_t(1) << 52) - 1)) | (rng() & (std::uint64_t(1) << 63));
            double value;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
        case 3: return static_cast<double>(static_cast<std::int32_t>(rng() % 2001) - 1000);
        default: return std::uniform_real_distribution<double>(-1e6, 1e6)(rng);
    }
}

// Braces evaluate their items from left to right, so x, y and z take their numbers from the
// generator in a fixed order and a seed gives the same point again.
ZoGePoint3d randomPoint(Rng& rng) { return {randomNumber(rng), randomNumber(rng), randomNumber(rng)}; }
ZoGeVector3d randomVector(Rng& rng) { return {randomNumber(rng), randomNumber(rng), randomNumber(rng)}; }

// Appends the UTF-8 form of one code point: U+20AC goes out as E2 82 AC, that is 0xE0 | 2, 0x80 |
// 0x02 and 0x80 | 0x2C. Surrogates are not rejected here, so the callers test the character with
// isXmlCharacter first.
void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Every character XML 1.0 carries is a valid id character.
bool isXmlCharacter(std::uint32_t c) {
    // The gaps are the control characters other than tab, line feed and carriage return, the
    // surrogates D800 to DFFF, and FFFE and FFFF. Zero is out as well, so a text made of these
    // characters survives as a C string.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Picks a range first and then a character in it, since an even choice over all code points would
// hardly ever give a short form. Cases 2, 3 and the default cover two, three and four UTF-8 bytes.
// Control characters and surrogates can come up and are drawn again.
std::uint32_t randomCharacter(Rng& rng) {
    for (;;) {
        std::uint32_t c = 0;
        switch (rng() % 5) {
            case 0:
            case 1: c = 1 + static_cast<std::uint32_t>(rng() % 0xFF); break;  // U+0001 .. U+00FF
            case 2: c = static_cast<std::uint32_t>(0x100 + rng() % (0x800 - 0x100)); break;
            case 3: c = static_cast<std::uint32_t>(0x800 + rng() % (0x10000 - 0x800)); break;
            default: c = static_cast<std::uint32_t>(0x10000 + rng() % (0x110000 - 0x10000));
        }
        if (isXmlCharacter(c)) return c;
    }
}

std::string randomText(Rng& rng) {
    // Pieces that change if escaping is missed or done twice. The text &amp;amp; must come back as
    // those same characters, and a raw carriage return and line feed would be read by an XML
    // parser as a single line feed.
    static const char* const kPieces[] = {"&#38;", "&amp;", "]]>", "\r\n", "&", "\"'", "<a>"};
    std::string out;
    // One text in 50 is long, 5000 to 104999 bytes; the others aim at 0 to 23. A length of 0 gives
    // the empty string, so empty ids and cursors are tried too.
    const std::size_t length = rng() % 50 == 0 ? 5000 + rng() % 100000 : rng() % 24;
    // The length is a lower bound. The last piece can run past it by up to 4 bytes, because whole
    // characters and pieces are added and a sequence is never cut.
    while (out.size() < length) {
        if (rng() % 8 == 0)
            out += kPieces[rng() % (sizeof kPieces / sizeof kPieces[0])];
        else
            appendUtf8(out, randomCharacter(rng));
    }
    return out;
}

// One text with every character U+0001 .. U+00FF that XML carries, and the
// edges of each UTF-8 length: together they hold every byte valid UTF-8 has.
std::string everyByteText() {
    std::string out;
    for (std::uint32_t c = 1; c <= 0xFF; ++c)
        if (isXmlCharacter(c)) appendUtf8(out, c);
    for (std::uint32_t c : {0x100u, 0x7FFu, 0x800u, 0xD7FFu, 0xE000u, 0xFFFDu, 0x10000u, 0x3FFFFu, 0x40000u,
                            0xFFFFFu, 0x100000u, 0x10FFFFu})
        appendUtf8(out, c);
    // A step of 0x40 leaves the last byte at 0x80 while the bytes before it run through their
    // values: 0x80 gives C2 80, 0xC0 gives C3 80. Steps that land on a surrogate add the letter A
    // instead.
    for (std::uint32_t c = 0x80; c < 0x40000; c += 0x40) appendUtf8(out, isXmlCharacter(c) ? c : 0x41);
    return out;
}

// ---------------------------------------------------------------------------
// The calls a draw must make: trace lines, and the doubles of the geometry
// calls in order.

struct Expected {
    // The whole trace except the cursor and id lines, which the test appends after the document is
    // built.
    std::vector<std::string> lines;
    std::vector<double> numbers;
    std::vector<std::string> ids;  // by marker, from 1
};

// Predicts the host calls of a draw. start() and end() bracket one graphics element, and call()
// and pop() add the geometry and transforms between them. The current trait values are kept here
// so that end() can put back what was in force before. The results go into the caller's Expected,
// which must outlive the model.
class Model {
public:
    explicit Model(Expected& expected) : e_(expected) {}

    // The flags are separate from the values because a trait that is set makes a call even when
    // its value equals the current one.
    struct Traits {
        bool hasId = false, hasColor = false, hasLineType = false, hasWeight = false, hasFill = false;
        std::string id;
        ZoDrawColor color;
        std::int32_t lineType = 0, weight = 0;
        bool filled = false;
    };
    // The state before an element, together with the traits it set. end() needs both: the traits
    // say which calls to make, the state gives their arguments.
    struct Saved {
        ZoDrawColor color;
        std::int32_t lineType, weight, fill;
        Traits traits;
    };

    // In the writer's attribute order: id, color, linetype, lineweight, filled.
    Saved start(const Traits& t) {
        // This copy must be taken before the first change below, or end() would restore the
        // element's own values.
        Saved saved{color_, lineType_, weight_, fill_, t};
        if (t.hasId) {
            e_.ids.push_back(t.id);
            // The size after the push is the marker, so the first id gets 1 and ids[i] belongs to
            // marker i + 1. Numbering follows the order in which elements start, and a marker is
            // not used again after its element ends.
            const auto marker = static_cast<std::int64_t>(e_.ids.size());
            markers_.push_back(marker);
            e_.lines.push_back("applyMarker " + std::to_string(marker));
        }
        if (t.hasColor) applyColor(t.color);
        if (t.hasLineType) {
            lineType_ = t.lineType;
            e_.lines.push_back("applyLineType " + std::to_string(lineType_));
        }
        if (t.hasWeight) {
            weight_ = t.weight;
            e_.lines.push_back("applyLineWeight " + std::to_string(weight_));
        }
        if (t.hasFill) {
            // Filled is 1 and explicitly unfilled is 2. The initial 0 means that no element has
            // set a fill, and the outermost restore returns to it.
            fill_ = t.filled ? 1 : 2;
            e_.lines.push_back("applyFill " + std::to_string(fill_));
        }
        return saved;
    }
    // Always in this order: colour, marker, line type, weight, fill.
    void end(const Saved& saved) {
        if (saved.traits.hasColor) applyColor(saved.color);
        if (saved.traits.hasId) {
            // The marker restored is that of the nearest enclosing element with an id. With
            // markers 0, 1, 2 the pop leaves 1 on top; the 0 at the bottom is never popped, so
            // back() has an element to return.
            markers_.pop_back();
            e_.lines.push_back("applyMarker " + std::to_string(markers_.back()));
        }
        if (saved.traits.hasLineType) {
            lineType_ = saved.lineType;
            e_.lines.push_back("applyLineType " + std::to_string(lineType_));
        }
        if (saved.traits.hasWeight) {
            weight_ = saved.weight;
            e_.lines.push_back("applyLineWeight " + std::to_string(weight_));
        }
        if (saved.traits.hasFill) {
            fill_ = saved.fill;
            e_.lines.push_back("applyFill " + std::to_string(fill_));
        }
    }

    // A geometry line: name, then numbers (in the trace and the raw record).
    void call(const std::string& name, const std::vector<double>& numbers, const std::string& wordAfter = "",
              std::size_t wordPosition = 0) {
        // The word goes in front of the number at wordPosition. For an image of 4 by 3 pixels and
        // position 2 the line begins drawImage 4 3, then the CRC, then the other numbers. The raw
        // record gets the numbers without the word.
        std::string line = name;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            if (!wordAfter.empty() && i == wordPosition) line += " " + wordAfter;
            line += " " + zorecord::formatNumber(numbers[i]);
        }
        e_.lines.push_back(line);
        e_.numbers.insert(e_.numbers.end(), numbers.begin(), numbers.end());
    }
    // Adds no number, just as NumberSink::popTransform records none, so the two lists stay in
    // step.
    void pop() { e_.lines.push_back("popTransform"); }

private:
    void applyColor(ZoDrawColor c) {
        color_ = c;
        e_.lines.push_back("applyColor " + std::to_string(c.red) + " " + std::to_string(c.green) + " " +
                           std::to_string(c.blue));
    }

    Expected& e_;
    ZoDrawColor color_;
    std::int32_t lineType_ = 0, weight_ = 0, fill_ = 0;
    std::vector<std::int64_t> markers_{0};
};

void addPoint(std::vector<double>& v, const ZoGePoint3d& p) { v.insert(v.end(), {p.x, p.y, p.z}); }
void addVector(std::vector<double>& v, const ZoGeVector3d& p) { v.insert(v.end(), {p.x, p.y, p.z}); }
std::vector<double> matrixNumbers(const ZoGeMatrix3d& m) {
    std::vector<double> v;
    // Row by row, the order in which NumberSink::pushMatrixTransform records a matrix. The rows
    // are taken by reference so that they remain arrays and can serve as a pointer range.
    for (const auto& row : m.entry) v.insert(v.end(), row, row + 4);
    return v;
}


// A small PNG of random pixels, and the CRC of the pixels the host receives.
struct Picture {
    std::vector<unsigned char> file;
    std::uint32_t width, height;
    std::string crc;
};

Picture randomPicture(Rng& rng) {
    Picture p;
    // From 1 by 1 to 9 by 4 pixels, so neither side is ever zero and the files stay small.
    p.width = 1 + static_cast<std::uint32_t>(rng() % 9);
    p.height = 1 + static_cast<std::uint32_t>(rng() % 4);
    const auto seed = static_cast<std::uint32_t>(rng());
    const auto image = pngfixture::PngImage::rgba(
        p.width, p.height, pngfixture::noiseSamples(p.width, p.height, PNG_COLOR_TYPE_RGBA, 8, seed));
    p.file = pngfixture::writePng(image);
    // The checksum is taken over the pixels in BGRA order, as the host is expected to receive
    // them, and not over the RGBA samples in the file.
    const pngfixture::Bytes bgra = pngfixture::expectedBgra(image);
    char text[16];
    // Eight digits with leading zeros, so a small checksum keeps the same width in the trace line.
    // A 32-bit value needs 9 characters with the terminator, which fits in 16.
    std::snprintf(text, sizeof text, "%08lx",
                  static_cast<unsigned long>(crc32(crc32(0L, Z_NULL, 0), bgra.data(), static_cast<uInt>(bgra.size()))));
    p.crc = text;
    return p;
}

// Makes each random choice once and gives it to both the writer and the model, so the two describe
// the same document. The model calls must follow document order, which is why nested content is
// generated between a push and its pop.
class Generator {
public:
    Generator(Rng& rng, Model& model) : rng_(rng), m_(model) {}

    // The level is the nesting depth of this element, with the drawable at 1. It ends the
    // recursion: above 6 no children are made, so a transform at level 6 holds graphics at level 8
    // and nothing deeper.
    void graphics(ZoDrawGraphics& g, int level) {
        Model::Traits t;
        // Setters in a random order, some twice: the last value counts.
        for (int round = 0; round < 7; ++round) {
            switch (rng_() % 6) {
                // An id replaced in a later round never reaches the model, so it gets neither a
                // marker nor an entry in the list of ids.
                case 0: t.hasId = true; t.id = nextId(); g.id(t.id); break;
                case 1:
                    t.hasColor = true;
                    t.color = {static_cast<std::uint8_t>(rng_()), static_cast<std::uint8_t>(rng_()),
                               static_cast<std::uint8_t>(rng_())};
                    g.color(t.color);
                    break;
                case 2: {
                    const auto& types = zotest::kEveryLineType;
                    const ZoDrawLineType type = types[rng_() % std::size(types)];
                    t.hasLineType = true;
                    t.lineType = static_cast<std::int32_t>(type);
                    g.lineType(type);
                    break;
                }
                case 3:
                    t.hasWeight = true;
                    // The low 32 bits are taken as a signed number, so weights cover the whole
                    // range, negative ones included.
                    t.weight = static_cast<std::int32_t>(static_cast<std::uint32_t>(rng_()));
                    g.lineWeight(t.weight);
                    break;
                case 4: t.hasFill = true; t.filled = rng_() % 2 == 0; g.filled(t.filled); break;
                default: break;
            }
        }
        // Comes after all the setters, because the model must see the final values, and before the
        // children, whose calls follow the traits.
        const Model::Saved saved = m_.start(t);
        const int children = level > 6 ? 0 : static_cast<int>(rng_() % 5);
        for (int i = 0; i < children; ++i) child(g, level);
        m_.end(saved);
    }

private:
    // The first id asked for in each document is the text with the wide choice of bytes. The flag
    // is cleared before that text is returned, so later ids are random.
    std::string nextId() { return first_ ? (first_ = false, everyByteText()) : randomText(rng_); }

    void child(ZoDrawGraphics& g, int level) {
        switch (rng_() % 11) {
            case 0: {
                const ZoGePoint3d a = randomPoint(rng_), b = randomPoint(rng_);
                g.line(a, b);
                // The braces make a list with the single number 2, the point count. Parentheses
                // would make two zeros. A line is expected as a polyline of two points.
                std::vector<double> v{2};
                addPoint(v, a);
                addPoint(v, b);
                m_.call("drawPolyline", v);
                break;
            }
            case 1:
            case 2: {
                const bool closed = rng_() % 2 == 0;
                std::vector<ZoGePoint3d> points(static_cast<std::size_t>(3 + rng_() % 5));
                for (auto& p : points) p = randomPoint(rng_);
                // Some open polylines are cut to two points, the same count a line has. Closed
                // ones keep 3 to 7.
                if (!closed && rng_() % 3 == 0) points.resize(2);
                closed ? g.polygon(points) : g.polyline(points);
                std::vector<double> v{static_cast<double>(points.size())};
                for (const auto& p : points) addPoint(v, p);
                m_.call(closed ? "drawPolygon" : "drawPolyline", v);
                break;
            }
            case 3: {
                const ZoGePoint3d c = randomPoint(rng_);
                const double r = randomNumber(rng_);
                // Half the circles use 0,0,1, the normal that also appears in the trace of a
                // circle element that names none.
                const ZoGeVector3d n = rng_() % 2 ? randomVector(rng_) : ZoGeVector3d(0, 0, 1);
                g.circle(c, r, n);
                std::vector<double> v;
                addPoint(v, c);
                v.push_back(r);
                addVector(v, n);
                m_.call("drawCircle", v);
                break;
            }
            case 4: graphics(g.graphics(), level + 1); break;
            case 5: {
                const ZoGePoint3d o = randomPoint(rng_);
                const ZoGeVector3d x = randomVector(rng_), y = randomVector(rng_), z = randomVector(rng_);
                ZoDrawTransform& t = g.transform(o, x, y, z);
                ZoGeMatrix3d matrix;
                // The matrix is built with the library's own function, because the numbers are
                // compared bit for bit and the same formula written another way could round
                // differently.
                matrix.setCoordSystem(o, x, y, z);
                m_.call("pushMatrixTransform", matrixNumbers(matrix));
                transformContent(t, level);
                m_.pop();
                break;
            }
            case 6: {
                const auto type = static_cast<ZoDrawPosition>(rng_() % 5);
                const ZoGePoint3d offset = randomPoint(rng_);
                ZoDrawTransform& t = g.positionTransform(type, offset);
                std::vector<double> v{static_cast<double>(type)};
                addPoint(v, offset);
                m_.call("pushPositionTransform", v);
                transformContent(t, level);
                m_.pop();
                break;
            }
            case 7: {
                const auto type = static_cast<ZoDrawScale>(rng_() % 5);
                const ZoGePoint3d extents = randomPoint(rng_);
                ZoDrawTransform& t = g.scaleTransform(type, extents);
                std::vector<double> v{static_cast<double>(type)};
                addPoint(v, extents);
                m_.call("pushScaleTransform", v);
                transformContent(t, level);
                m_.pop();
                break;
            }
            case 8: {
                const auto type = static_cast<ZoDrawOrientation>(rng_() % 3);
                const double angle = rng_() % 4 == 0 ? 0.0 : randomNumber(rng_);
                const ZoGeVector3d axis = rng_() % 2 ? randomVector(rng_) : ZoGeVector3d(0, 0, 1);
                ZoDrawTransform& t = g.rotateTransform(type, angle, axis);
                m_.call("pushOrientationTransform", {static_cast<double>(type)});
                // An angle strictly between -1e-6 and 1e-6 counts as no rotation: 0, -0.0 and
                // every subnormal push no matrix, while 1e-6 itself does.
                const bool rotates = !(angle > -1e-6 && angle < 1e-6);
                if (rotates) {
                    ZoGeMatrix3d rotation;
                    rotation.setToRotation(angle, axis, ZoGePoint3d::kOrigin);
                    m_.call("pushMatrixTransform", matrixNumbers(rotation));
                }
                transformContent(t, level);
                m_.pop();
                // A rotation pushes twice, the orientation and then the matrix, so it needs a
                // second pop. Without the matrix one pop balances the stack.
                if (rotates) m_.pop();
                break;
            }
            case 9: {
                if (rng_() % 3 != 0) break;  // images are slower to check; fewer of them
                const Picture picture = randomPicture(rng_);
                ZoDrawImagePlacement placement;
                placement.position = randomPoint(rng_);
                placement.xOffset = randomNumber(rng_);
                placement.yOffset = randomNumber(rng_);
                placement.uDir = randomVector(rng_);
                placement.vDir = randomVector(rng_);
                g.image(picture.file, placement);
                // An image element is expected as three nested pushes, position, orientation and
                // scale in pixels, then the picture and three pops. The leading 0, the 1 and the 2
                // are the fixed types of those transforms.
                std::vector<double> v{0};
                addPoint(v, placement.position);
                m_.call("pushPositionTransform", v);
                m_.call("pushOrientationTransform", {1});
                m_.call("pushScaleTransform2d", {2, double(picture.width), double(picture.height)});
                // The offsets are divided by 100 and x changes sign: offsets of 50 and 25 give an
                // origin of -0.5, 0.25, 0. The directions stay at -1,0,0 and 0,-1,0, so the random
                // uDir and vDir must leave the draw unchanged.
                m_.call("drawImage",
                        {double(picture.width), double(picture.height), -placement.xOffset / 100.0,
                         placement.yOffset / 100.0, 0, -1, 0, 0, 0, -1, 0, 2},
                        picture.crc, 2);
                m_.pop();
                m_.pop();
                m_.pop();
                break;
            }
            default: break;
        }
    }

    void transformContent(ZoDrawTransform& t, int level) {
        const int count = static_cast<int>(rng_() % 3);
        // Two levels deeper, as the transform element takes one itself. With a count of 0 the
        // transform is empty, and its push and pop are still expected.
        for (int i = 0; i < count; ++i) graphics(t.graphics(), level + 2);
    }

    Rng& rng_;
    Model& m_;
    bool first_ = true;
};

// ---------------------------------------------------------------------------
// The raw doubles of every geometry call, in order.

class NumberSink : public ZoGiGeometrySink {
public:
    std::vector<double> numbers;

    bool pushMatrixTransform(const ZoGeMatrix3d& m) override {
        for (const auto& row : m.entry) numbers.insert(numbers.end(), row, row + 4);
        return true;
    }
    ZoGeMatrix3d pushPositionTransform(std::int32_t b, const ZoGePoint3d& p) override {
        // The type is stored as a double in front of the coordinates, as Generator::child lists
        // it, so one list can hold the numbers of all the geometry calls.
        numbers.insert(numbers.end(), {double(b), p.x, p.y, p.z});
        return {};
    }
    ZoGeMatrix3d pushScaleTransform(std::int32_t b, const ZoGePoint3d& p) override {
        numbers.insert(numbers.end(), {double(b), p.x, p.y, p.z});
        return {};
    }
    ZoGeMatrix3d pushScaleTransform2d(std::int32_t b, double w, double h) override {
        numbers.insert(numbers.end(), {double(b), w, h});
        return {};
    }
    ZoGeMatrix3d pushOrientationTransform(std::int32_t b) override {
        numbers.push_back(double(b));
        return {};
    }
    bool popTransform() override { return true; }
    // The normal and the marker are left out because the model has no numbers for them. A polygon
    // is recorded in the same way, so the two are told apart by the trace and not here.
    bool drawPolyline(std::int32_t count, const ZoGePoint3d* points, const ZoGeVector3d*, std::int64_t) override {
        return list(count, points);
    }
    bool drawPolygon(std::int32_t count, const ZoGePoint3d* points) override { return list(count, points); }
    bool drawCircle(const ZoGePoint3d& c, double r, const ZoGeVector3d& n) override {
        numbers.insert(numbers.end(), {c.x, c.y, c.z, r, n.x, n.y, n.z});
        return true;
    }
    bool drawImage(const ZoGiPixelImage& image, const ZoGePoint3d& o, const ZoGeVector3d& u, const ZoGeVector3d& v,
                   std::int32_t mode) override {
        // The same twelve numbers in the same order as the expected drawImage call. The pixels are
        // covered by the CRC in the trace.
        numbers.insert(numbers.end(), {double(image.width()), double(image.height()), o.x, o.y, o.z, u.x, u.y, u.z,
                                       v.x, v.y, v.z, double(mode)});
        return true;
    }

private:
    bool list(std::int32_t count, const ZoGePoint3d* points) {
        // The count goes first, so a point moved from one list to the next shows as a difference
        // even when the coordinates run on unchanged.
        numbers.push_back(count);
        for (std::int32_t i = 0; i < count; ++i) numbers.insert(numbers.end(), {points[i].x, points[i].y, points[i].z});
        return true;
    }
};

// Comparing doubles directly would take 0.0 and -0.0 as equal and would never match a NaN, which a
// matrix computed from huge values can contain. As integers, equal means the same 64 bits.
std::vector<std::uint64_t> bitsOf(const std::vector<double>& numbers) {
    std::vector<std::uint64_t> bits;
    for (const double number : numbers) {
        std::uint64_t b;
        std::memcpy(&b, &number, sizeof b);
        bits.push_back(b);
    }
    return bits;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Each line ends at its newline, and text after the last newline is dropped, so a trace that
    // ends in a newline gives no empty line at the end.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

TEST(DocumentWriterRoundTrip, RandomDocumentsDrawExactlyWhatWasWritten) {
    constexpr int kDocuments = 60;
    std::set<unsigned char> idBytes;
    for (int seed = 0; seed < kDocuments; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The seed is the only source of randomness for a document, so the seed number in a
        // failure message is enough to build the same document again.
        Rng rng(static_cast<std::uint64_t>(seed));
        Expected expected;
        Model model(expected);
        Generator generator(rng, model);
        ZoDrawDocument document;
        const std::string cursor = seed % 3 == 0 ? std::string() : randomText(rng);
        // Every third document leaves the cursor unset, and the trace must then show it as empty
        // text.
        if (seed % 3 != 0) document.cursor(cursor);
        const int count = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < count; ++i) generator.graphics(document.graphics(), 2);

        ZoGiXmlDrawStream drawable;
        document.storeIn(drawable);
        ASSERT_EQ(drawable.xmlString(), document.text());

        std::vector<std::string> want = expected.lines;
        // The trace puts the cursor and then the ids by marker after all drawing calls, so they
        // are added once the generator has finished.
        want.push_back("cursor " + zorecord::quoteText(cursor));
        for (std::size_t i = 0; i < expected.ids.size(); ++i)
            want.push_back("id " + std::to_string(i + 1) + " " + zorecord::quoteText(expected.ids[i]));
        const std::vector<std::string> got = splitLines(zorecord::trace(drawable));
        ASSERT_EQ(got, want);

        // After that draw, the table holds exactly the ids written.
        for (std::size_t i = 0; i < expected.ids.size(); ++i) {
            const char* id = drawable.getIdNameByGsMarker(static_cast<std::int64_t>(i + 1));
            ASSERT_NE(id, nullptr);
            // The id comes back as a C string. Generated ids hold no zero byte, so this comparison
            // sees the whole text.
            EXPECT_EQ(std::string(id), expected.ids[i]);
            idBytes.insert(expected.ids[i].begin(), expected.ids[i].end());
        }
        EXPECT_EQ(drawable.getCursorType(), cursor);

        NumberSink sink;
        zorecord::detail::NullTraits traits;  // the kit's traits that keep nothing
        // A second draw of the same drawable, this time into the sink that keeps raw doubles.
        // Trait calls go to an object that drops them, which matches the expected numbers, where
        // traits are absent too.
        zorecord::DrawContext<ZoGiWorldDraw> context(&traits, &sink);
        drawable.worldDraw(&context);
        EXPECT_EQ(bitsOf(sink.numbers), bitsOf(expected.numbers));
    }
    // Every byte that valid UTF-8 holds went through an id: all but the zero
    // byte and the control bytes XML cannot carry, 0xC0, 0xC1 and 0xF5 up.
    for (int b = 1; b <= 0xFF; ++b) {
        const bool control = b < 0x20 && b != 0x9 && b != 0xA && b != 0xD;
        if (control || b == 0xC0 || b == 0xC1 || b >= 0xF5) continue;
        EXPECT_TRUE(idBytes.count(static_cast<unsigned char>(b))) << "byte " << b;
    }
}

}  // namespace
