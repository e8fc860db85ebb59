// A test kit for documents: draw contexts that record every call that
// changes host state or draws, one text line per call, in call order, and
// trace(), which draws a drawable on them and returns the text `zodraw trace`
// prints. The format is fixed (README, "zodraw", "trace"); `zodraw trace` and
// the library's own tests use this code, so what a test asserts here is what
// the tool shows.
//
// Header-only, so that its types are compiled in the caller's code with the
// caller's standard library: nothing of a standard library crosses between
// the test and a library built with another (installed with the CMake
// target ZoDrawStream::Recording). Everything here draws on the stand-in
// host; nothing is shared between two RecordingHost objects except the
// host's process-wide 3D answer (see RecordingOptions::view3d).
//
// Counts and pixel sizes print as integers (drawPolyline 100000 ...),
// every other number as the shortest text that reads back to the same
// double.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "host/zo_gi.h"

namespace zorecord {

// Shortest text that reads back to the same double; zero prints as "0"
// whatever its sign.
inline std::string formatNumber(double value) {
    if (value == 0.0) return "0";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Double-quoted text with '"' and '\' escaped by '\', and bytes below 0x20 or
// from 0x7F up as \xHH.
inline std::string quoteText(const char* text, std::size_t length) {
    std::string out;
    out.reserve(length + 2);
    out.push_back('"');
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c < 0x20 || c >= 0x7F) {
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
inline std::string quoteText(const std::string& text) { return quoteText(text.data(), text.size()); }

// The CRC-32 of ISO 3309 and of PNG files (reflected polynomial 0xEDB88320),
// continued from crc (0 to start), as the trace prints it for image pixels.
inline std::uint32_t crc32(std::uint32_t crc, const unsigned char* bytes, std::size_t length) {
    struct Table {
        std::uint32_t entry[256];
        Table() {
            for (std::uint32_t n = 0; n < 256; ++n) {
                std::uint32_t c = n;
                for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
                entry[n] = c;
            }
        }
    };
    static const Table table;
    crc = ~crc;
    for (std::size_t i = 0; i < length; ++i) crc = table.entry[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// A world or viewport draw context (Base) that hands out the traits and the
// geometry sink it was given; the recording and reference hosts build theirs
// from it.
template <class Base>
class DrawContext : public Base {
public:
    DrawContext(ZoGiEntityTraits* traits, ZoGiGeometrySink* sink) : traits_(traits), sink_(sink) {}
    ZoGiEntityTraits* currentTraits() const override { return traits_; }
    ZoGiGeometrySink* geometrySink() const override { return sink_; }

private:
    ZoGiEntityTraits* traits_;
    ZoGiGeometrySink* sink_;
};

struct RecordingOptions {
    bool viewport = false;          // hand out a viewport draw instead of a world draw
    bool entityTraitsOnly = false;  // traits that do not derive from ZoGiDrawableTraits
    // The answer of DidazOD::is3DView() during draw() and trace(); the
    // previous answer is restored afterwards. The answer is one per process,
    // so 2D and 3D draws must not run on two threads at once.
    bool view3d = false;
};

// The current trait values, as the recorder holds them.
struct TraitState {
    ZoCmEntityColor color;
    std::int32_t lineType = 0;
    std::int32_t lineWeight = 0;
    std::int32_t fill = 0;
    std::int64_t marker = 0;
};

class RecordingHost {
public:
    explicit RecordingHost(RecordingOptions options = {});
    ~RecordingHost();
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    // The context that options asked for, as the host would hand it to a drawable.
    ZoGiWorldDraw* worldDraw();
    ZoGiViewportDraw* viewportDraw();
    bool isViewport() const { return options_.viewport; }

    // Runs one world or viewport draw of drawable, as options say, adding
    // its calls to lines(). Returns what the draw returned (a viewport draw
    // returns nothing: true).
    bool draw(ZoGiDrawable& drawable);

    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }
    const TraitState& traits() const { return state_; }
    // Pushes minus pops so far.
    int transformDepth() const { return depth_; }
    // Pixels of every image drawn, in order (the host may read them only
    // during the call, so the recorder copies them).
    const std::vector<std::vector<std::uint32_t>>& images() const { return images_; }

    // Used by the recording objects.
    void record(std::string line) { lines_.push_back(std::move(line)); }
    TraitState& mutableTraits() { return state_; }
    void changeDepth(int delta) { depth_ += delta; }
    void keepImage(std::vector<std::uint32_t> pixels) { images_.push_back(std::move(pixels)); }
    ZoGiEntityTraits* traitsObject() const { return traits_.get(); }
    ZoGiGeometrySink* sink() const { return sink_.get(); }

private:
    RecordingOptions options_;
    std::vector<std::string> lines_;
    std::vector<std::vector<std::uint32_t>> images_;
    TraitState state_;
    int depth_ = 0;
    std::unique_ptr<ZoGiEntityTraits> traits_;
    std::unique_ptr<ZoGiGeometrySink> sink_;
    std::unique_ptr<ZoGiWorldDraw> world_;
    std::unique_ptr<ZoGiViewportDraw> viewport_;
};

namespace detail {

class Line {
public:
    explicit Line(const char* name) : text_(name) {}
    Line& operator<<(double value) {
        text_.push_back(' ');
        text_ += formatNumber(value);
        return *this;
    }
    // A count or a pixel size: digits, never an exponent.
    Line& whole(std::int64_t value) { return word(std::to_string(value)); }
    Line& point(const ZoGePoint3d& p) { return *this << p.x << p.y << p.z; }
    Line& vector(const ZoGeVector3d& v) { return *this << v.x << v.y << v.z; }
    Line& word(const std::string& w) {
        text_.push_back(' ');
        text_ += w;
        return *this;
    }
    std::string take() { return std::move(text_); }

private:
    std::string text_;
};

// The trait calls shared by both kinds of traits object.
template <class Base>
class RecordingTraits : public Base {
public:
    explicit RecordingTraits(RecordingHost& host) : host_(host) {}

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
        host_.record(Line("applyMarker").word(std::to_string(marker)).take());
    }

protected:
    RecordingHost& host_;
};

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
    bool popTransform() override {
        host_.changeDepth(-1);
        host_.record("popTransform");
        return true;
    }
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
        const std::size_t count = image.width() > 0 && image.height() > 0 && image.pixels()
                                      ? static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height())
                                      : 0;
        std::vector<std::uint32_t> pixels(image.pixels(), image.pixels() + count);
        const std::uint32_t crc = crc32(0, reinterpret_cast<const unsigned char*>(pixels.data()), count * 4);
        char crcText[16];
        std::snprintf(crcText, sizeof crcText, "%08lx", static_cast<unsigned long>(crc));
        Line line("drawImage");
        line.whole(image.width()).whole(image.height());
        line.word(crcText).point(origin).vector(u).vector(v) << mode;
        host_.record(line.take());
        host_.keepImage(std::move(pixels));
        return true;
    }

private:
    void push(Line& line) {
        host_.changeDepth(1);
        host_.record(line.take());
    }
    void push(Line&& line) { push(line); }
    static std::string pointList(const char* name, std::int32_t count, const ZoGePoint3d* points) {
        Line line(name);
        line.whole(count);
        for (std::int32_t i = 0; i < count; ++i) line.point(points[i]);
        return line.take();
    }

    RecordingHost& host_;
};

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

}  // namespace detail

inline RecordingHost::RecordingHost(RecordingOptions options) : options_(options) {
    if (options_.entityTraitsOnly)
        traits_ = std::make_unique<detail::RecordingEntityTraits>(*this);
    else
        traits_ = std::make_unique<detail::RecordingDrawableTraits>(*this);
    sink_ = std::make_unique<detail::RecordingSink>(*this);
    world_ = std::make_unique<DrawContext<ZoGiWorldDraw>>(traits_.get(), sink_.get());
    viewport_ = std::make_unique<DrawContext<ZoGiViewportDraw>>(traits_.get(), sink_.get());
}

inline RecordingHost::~RecordingHost() = default;

inline ZoGiWorldDraw* RecordingHost::worldDraw() { return world_.get(); }
inline ZoGiViewportDraw* RecordingHost::viewportDraw() { return viewport_.get(); }

namespace detail {
// Sets the stand-in host's 3D answer for the length of one draw.
class ViewAnswer {
public:
    explicit ViewAnswer(bool view3d) : previous_(DidazOD::is3DView()) { DidazOD::setIs3DView(view3d); }
    ~ViewAnswer() { DidazOD::setIs3DView(previous_); }
    ViewAnswer(const ViewAnswer&) = delete;
    ViewAnswer& operator=(const ViewAnswer&) = delete;

private:
    bool previous_;
};
}  // namespace detail

inline bool RecordingHost::draw(ZoGiDrawable& drawable) {
    const detail::ViewAnswer view(options_.view3d);
    if (!options_.viewport) return drawable.worldDraw(world_.get());
    drawable.viewportDraw(viewport_.get());
    return true;
}

// Draws drawable once on host and returns the trace, each line ended by a
// line feed: the host calls of that draw (which host.lines() also gains),
// then `cursor "TEXT"` (the cursor type after the draw), then `id M "TEXT"`
// for every marker-to-id entry in increasing marker order.
inline std::string trace(ZoGiXmlDrawStream& drawable, RecordingHost& host) {
    const std::size_t first = host.lines().size();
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
        if (id == nullptr) break;
        out += "id " + std::to_string(marker) + " " + quoteText(id) + "\n";
    }
    return out;
}

// The same on a new host made with options.
inline std::string trace(ZoGiXmlDrawStream& drawable, RecordingOptions options = {}) {
    RecordingHost host(options);
    return trace(drawable, host);
}

// A sink and traits that do nothing at all, for measuring the pass alone.
class NullHost {
public:
    explicit NullHost(bool viewport = false);
    ~NullHost();
    void draw(ZoGiDrawable& drawable);

private:
    bool viewport_;
    std::unique_ptr<ZoGiEntityTraits> traits_;
    std::unique_ptr<ZoGiGeometrySink> sink_;
    std::unique_ptr<ZoGiWorldDraw> world_;
    std::unique_ptr<ZoGiViewportDraw> viewport_draw_;
};

inline NullHost::NullHost(bool viewport)
    : viewport_(viewport), traits_(std::make_unique<detail::NullTraits>()), sink_(std::make_unique<detail::NullSink>()) {
    world_ = std::make_unique<DrawContext<ZoGiWorldDraw>>(traits_.get(), sink_.get());
    viewport_draw_ = std::make_unique<DrawContext<ZoGiViewportDraw>>(traits_.get(), sink_.get());
}

inline NullHost::~NullHost() = default;

inline void NullHost::draw(ZoGiDrawable& drawable) {
    if (viewport_)
        drawable.viewportDraw(viewport_draw_.get());
    else
        drawable.worldDraw(world_.get());
}

}  // namespace zorecord
