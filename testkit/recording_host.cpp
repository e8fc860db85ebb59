/*
 * Turns each host call made by a drawable into one line of text, and can replay the result of a
 * whole draw as a trace. A draw context hands the drawable a traits object and a geometry sink;
 * both write through to the RecordingHost that owns them, which keeps the lines, trait values,
 * transform depth and image pixels. trace() runs one draw, takes the lines that draw added, then
 * asks the drawable for its cursor and marker ids. A second host accepts the same calls and
 * discards them.
 */
#include "testkit/recording_host.h"

#include <zlib.h>

#include <charconv>
#include <cstdio>

namespace zorecord {

std::string formatNumber(double value) {
    // Negative zero compares equal to 0.0, so it is caught here; to_chars would write it as "-0".
    if (value == 0.0) return "0";
    char buffer[64];
    // Without a precision, to_chars picks the shorter of fixed and exponent form, independent of
    // locale: 0.1 gives "0.1", but 100000 gives "1e+05". It writes no terminator, hence the end
    // pointer below, and 64 bytes hold any double in this form.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string quoteText(const char* text, std::size_t length) {
    std::string out;
    out.reserve(length + 2);
    out.push_back('"');
    for (std::size_t i = 0; i < length; ++i) {
        // Where char is signed, a byte such as 0xE9 would reach %02X as a negative int and print
        // as FFFFFFE9, cut short by the buffer.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c < 0x20 || c >= 0x7F) {
            // Four characters and the terminator. A line feed becomes \x0A, so quoted text cannot
            // break a trace line in two.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            out += escape;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    out.push_back('"');
    return out;
}

std::string quoteText(const std::string& text) { return quoteText(text.data(), text.size()); }

namespace {

// Text of one call: the name, then every value with one space before it. The appending methods
// return the Line itself, so calls can be chained.
class Line {
public:
    explicit Line(const char* name) : text_(name) {}
    Line& operator<<(double value) {
        text_.push_back(' ');
        text_ += formatNumber(value);
        return *this;
    }
    Line& point(const ZoGePoint3d& p) { return *this << p.x << p.y << p.z; }
    Line& vector(const ZoGeVector3d& v) { return *this << v.x << v.y << v.z; }
    Line& word(const std::string& w) {
        text_.push_back(' ');
        text_ += w;
        return *this;
    }
    // Moves the text out, so it comes last, once the line is complete.
    std::string take() { return std::move(text_); }

private:
    std::string text_;
};

// The trait calls shared by both kinds of traits object.
template <class Base>
class RecordingTraits : public Base {
public:
    explicit RecordingTraits(RecordingHost& host) : host_(host) {}

    // Current values are read from the host's state, so a drawable that saves a trait, changes it
    // and puts it back gets the value last applied.
    ZoCmEntityColor currentColor() const override { return host_.traits().color; }
    void applyColor(const ZoCmEntityColor& color) override {
        host_.mutableTraits().color = color;
        host_.record((Line("applyColor") << color.red() << color.green() << color.blue()).take());
    }
    std::int32_t currentLineWeight() const override { return host_.traits().lineWeight; }
    void applyLineWeight(std::int32_t weight) override {
        host_.mutableTraits().lineWeight = weight;
        host_.record((Line("applyLineWeight") << weight).take());
    }
    std::int32_t currentFill() const override { return host_.traits().fill; }
    void applyFill(std::int32_t mode) override {
        host_.mutableTraits().fill = mode;
        host_.record((Line("applyFill") << mode).take());
    }
    void applyMarker(std::int64_t marker) override {
        host_.mutableTraits().marker = marker;
        // Written as an integer, not through the double overload, which would round markers above
        // 2^53 and could switch to exponent form.
        host_.record(Line("applyMarker").word(std::to_string(marker)).take());
    }

protected:
    RecordingHost& host_;
};

// Has no line-type calls, so a draw through it records no applyLineType.
class RecordingEntityTraits : public RecordingTraits<ZoGiEntityTraits> {
public:
    using RecordingTraits::RecordingTraits;
};

class RecordingDrawableTraits : public RecordingTraits<ZoGiDrawableTraits> {
public:
    using RecordingTraits::RecordingTraits;
    std::int32_t currentLineType() const override { return host_.traits().lineType; }
    void applyLineType(std::int32_t code) override {
        host_.mutableTraits().lineType = code;
        host_.record((Line("applyLineType") << code).take());
    }
};

class RecordingSink : public ZoGiGeometrySink {
public:
    explicit RecordingSink(RecordingHost& host) : host_(host) {}

    bool pushMatrixTransform(const ZoGeMatrix3d& matrix) override {
        Line line("pushMatrixTransform");
        for (const auto& row : matrix.entry)
            for (double value : row) line << value;
        push(line);
        return true;
    }
    // No matrix is worked out for the behaviour: the line keeps what was asked for, and the caller
    // gets a default-constructed matrix. The scale and orientation pushes do the same.
    ZoGeMatrix3d pushPositionTransform(std::int32_t behaviour, const ZoGePoint3d& offset) override {
        push((Line("pushPositionTransform") << behaviour).point(offset));
        return ZoGeMatrix3d();
    }
    ZoGeMatrix3d pushScaleTransform(std::int32_t behaviour, const ZoGePoint3d& extents) override {
        push((Line("pushScaleTransform") << behaviour).point(extents));
        return ZoGeMatrix3d();
    }
    ZoGeMatrix3d pushScaleTransform2d(std::int32_t behaviour, double width, double height) override {
        push(Line("pushScaleTransform2d") << behaviour << width << height);
        return ZoGeMatrix3d();
    }
    ZoGeMatrix3d pushOrientationTransform(std::int32_t behaviour) override {
        push(Line("pushOrientationTransform") << behaviour);
        return ZoGeMatrix3d();
    }
    // Succeeds even when nothing is pushed; the depth then drops below zero, which shows the
    // unmatched pop.
    bool popTransform() override {
        host_.changeDepth(-1);
        host_.record("popTransform");
        return true;
    }
    // The vector and the 64-bit argument are left out of the line. Two points give "drawPolyline 2
    // 0 0 0 1 0 0": the count, then three coordinates per point.
    bool drawPolyline(std::int32_t count, const ZoGePoint3d* points, const ZoGeVector3d*,
                      std::int64_t) override {
        host_.record(pointList("drawPolyline", count, points));
        return true;
    }
    bool drawPolygon(std::int32_t count, const ZoGePoint3d* points) override {
        host_.record(pointList("drawPolygon", count, points));
        return true;
    }
    bool drawCircle(const ZoGePoint3d& centre, double radius, const ZoGeVector3d& normal) override {
        host_.record(((Line("drawCircle").point(centre) << radius).vector(normal)).take());
        return true;
    }
    bool drawImage(const ZoGiPixelImage& image, const ZoGePoint3d& origin, const ZoGeVector3d& u,
                   const ZoGeVector3d& v, std::int32_t mode) override {
        // Zero for an image with an empty side or no pixels, so a negative side never turns into a
        // huge size. Both sides are widened before multiplying, as 65536 x 65536 would overflow 32
        // bits.
        const std::size_t count = image.width() > 0 && image.height() > 0 && image.pixels()
                                      ? static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height())
                                      : 0;
        std::vector<std::uint32_t> pixels(image.pixels(), image.pixels() + count);
        uLong crc = crc32(0L, Z_NULL, 0);
        const auto* bytes = reinterpret_cast<const Bytef*>(pixels.data());
        // zlib takes a 32-bit length, so the bytes go in steps of at most 1 GiB, each continuing
        // the previous checksum: 2^31 bytes take two steps. No pixels means no step and
        // "00000000". The checksum covers bytes as they lie in memory, so it depends on the
        // machine's byte order.
        for (std::size_t done = 0, total = count * 4; done < total;) {
            const uInt chunk = static_cast<uInt>(std::min<std::size_t>(total - done, 1u << 30));
            crc = crc32(crc, bytes + done, chunk);
            done += chunk;
        }
        char crcText[16];
        std::snprintf(crcText, sizeof crcText, "%08lx", static_cast<unsigned long>(crc));
        Line line("drawImage");
        line << image.width() << image.height();
        line.word(crcText).point(origin).vector(u).vector(v) << mode;
        host_.record(line.take());
        // Kept even when empty, so the nth drawImage line belongs to the nth entry of images()
        // until the lines are cleared.
        host_.keepImage(std::move(pixels));
        return true;
    }

private:
    // Chained temporaries arrive here too, because << and point() return Line&; they live until
    // the end of the calling statement.
    void push(Line& line) {
        host_.changeDepth(1);
        host_.record(line.take());
    }
    void push(Line&& line) { push(line); }
    static std::string pointList(const char* name, std::int32_t count, const ZoGePoint3d* points) {
        Line line(name);
        line << count;
        for (std::int32_t i = 0; i < count; ++i) line.point(points[i]);
        return line.take();
    }

    RecordingHost& host_;
};

// Forgets what is applied: the current values stay at their defaults, whatever was set before.
class NullTraits : public ZoGiDrawableTraits {
public:
    ZoCmEntityColor currentColor() const override { return {}; }
    void applyColor(const ZoCmEntityColor&) override {}
    std::int32_t currentLineWeight() const override { return 0; }
    void applyLineWeight(std::int32_t) override {}
    std::int32_t currentFill() const override { return 0; }
    void applyFill(std::int32_t) override {}
    void applyMarker(std::int64_t) override {}
    std::int32_t currentLineType() const override { return 0; }
    void applyLineType(std::int32_t) override {}
};

// Gives the same return values as RecordingSink, so a draw gets the same answers from its geometry
// calls.
class NullSink : public ZoGiGeometrySink {
public:
    bool pushMatrixTransform(const ZoGeMatrix3d&) override { return true; }
    ZoGeMatrix3d pushPositionTransform(std::int32_t, const ZoGePoint3d&) override { return {}; }
    ZoGeMatrix3d pushScaleTransform(std::int32_t, const ZoGePoint3d&) override { return {}; }
    ZoGeMatrix3d pushScaleTransform2d(std::int32_t, double, double) override { return {}; }
    ZoGeMatrix3d pushOrientationTransform(std::int32_t) override { return {}; }
    bool popTransform() override { return true; }
    bool drawPolyline(std::int32_t, const ZoGePoint3d*, const ZoGeVector3d*, std::int64_t) override { return true; }
    bool drawPolygon(std::int32_t, const ZoGePoint3d*) override { return true; }
    bool drawCircle(const ZoGePoint3d&, double, const ZoGeVector3d&) override { return true; }
    bool drawImage(const ZoGiPixelImage&, const ZoGePoint3d&, const ZoGeVector3d&, const ZoGeVector3d&,
                   std::int32_t) override {
        return true;
    }
};

}  // namespace

// The traits and sink come first because the contexts keep plain pointers to them. Both contexts
// are built whatever the options say and share that one pair, so world and viewport calls land in
// the same list.
RecordingHost::RecordingHost(RecordingOptions options) : options_(options) {
    if (options_.entityTraitsOnly)
        traits_ = std::make_unique<RecordingEntityTraits>(*this);
    else
        traits_ = std::make_unique<RecordingDrawableTraits>(*this);
    sink_ = std::make_unique<RecordingSink>(*this);
    world_ = std::make_unique<DrawContext<ZoGiWorldDraw>>(traits_.get(), sink_.get());
    viewport_ = std::make_unique<DrawContext<ZoGiViewportDraw>>(traits_.get(), sink_.get());
}

RecordingHost::~RecordingHost() = default;

ZoGiWorldDraw* RecordingHost::worldDraw() { return world_.get(); }
ZoGiViewportDraw* RecordingHost::viewportDraw() { return viewport_.get(); }

namespace {
// Sets the stand-in host's 3D answer for the length of one draw.
class ViewAnswer {
public:
    // The old answer is saved in the initialiser, before the body replaces it; the destructor puts
    // it back even if the draw throws.
    explicit ViewAnswer(bool view3d) : previous_(DidazOD::is3DView()) { DidazOD::setIs3DView(view3d); }
    ~ViewAnswer() { DidazOD::setIs3DView(previous_); }
    ViewAnswer(const ViewAnswer&) = delete;
    ViewAnswer& operator=(const ViewAnswer&) = delete;

private:
    bool previous_;
};
}  // namespace

bool RecordingHost::draw(ZoGiDrawable& drawable) {
    // Must be a named object: a temporary would restore the old answer before the draw starts.
    const ViewAnswer view(options_.view3d);
    if (!options_.viewport) return drawable.worldDraw(world_.get());
    drawable.viewportDraw(viewport_.get());
    return true;
}

std::string trace(ZoGiXmlDrawStream& drawable, RecordingHost& host) {
    // The host may hold lines of earlier draws; the trace starts after them.
    const std::size_t first = host.lines().size();
    // The result is not looked at: a draw that reports failure still yields a trace of the calls
    // it made.
    host.draw(drawable);
    std::string out;
    for (std::size_t i = first; i < host.lines().size(); ++i) {
        out += host.lines()[i];
        out.push_back('\n');
    }
    out += "cursor " + quoteText(drawable.getCursorType()) + "\n";
    // A pass hands out markers 1, 2, 3 ... and records each one, so the
    // table's keys are exactly 1..n.
    for (std::int64_t marker = 1;; ++marker) {
        const char* id = drawable.getIdNameByGsMarker(marker);
        // Only null ends the list; an empty id still gets its line, as in: id 2 "".
        if (id == nullptr) break;
        out += "id " + std::to_string(marker) + " " + quoteText(id) + "\n";
    }
    return out;
}

std::string trace(ZoGiXmlDrawStream& drawable, RecordingOptions options) {
    RecordingHost host(options);
    return trace(drawable, host);
}

NullHost::NullHost(bool viewport)
    : viewport_(viewport), traits_(std::make_unique<NullTraits>()), sink_(std::make_unique<NullSink>()) {
    world_ = std::make_unique<DrawContext<ZoGiWorldDraw>>(traits_.get(), sink_.get());
    viewport_draw_ = std::make_unique<DrawContext<ZoGiViewportDraw>>(traits_.get(), sink_.get());
}

NullHost::~NullHost() = default;

// Leaves the process's 3D answer as it is, unlike RecordingHost::draw, and drops the result of a
// world draw.
void NullHost::draw(ZoGiDrawable& drawable) {
    if (viewport_)
        drawable.viewportDraw(viewport_draw_.get());
    else
        drawable.worldDraw(world_.get());
}

}  // namespace zorecord
