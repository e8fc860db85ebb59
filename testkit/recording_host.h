// A test kit for documents: draw contexts that record every call that
// changes host state or draws, one text line per call, in call order, and
// trace(), which draws a drawable on them and returns the text `zodraw trace`
// prints. The format is fixed (README, "zodraw", "trace"); `zodraw trace` and
// the library's own tests use this code, so what a test asserts here is what
// the tool shows.
//
// Installed as the CMake target ZoDrawStream::Recording (a static library).
// Everything here draws on the stand-in host; nothing is shared between two
// RecordingHost objects except the host's process-wide 3D answer (see
// RecordingOptions::view3d).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "host/zo_gi.h"

namespace zorecord {

// Shortest text that reads back to the same double; zero prints as "0"
// whatever its sign.
std::string formatNumber(double value);
// Double-quoted text with '"' and '\' escaped by '\', and bytes below 0x20 or
// from 0x7F up as \xHH.
std::string quoteText(const char* text, std::size_t length);
std::string quoteText(const std::string& text);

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

// Draws drawable once on host and returns the trace, each line ended by a
// line feed: the host calls of that draw (which host.lines() also gains),
// then `cursor "TEXT"` (the cursor type after the draw), then `id M "TEXT"`
// for every marker-to-id entry in increasing marker order.
std::string trace(ZoGiXmlDrawStream& drawable, RecordingHost& host);
// The same on a new host made with options.
std::string trace(ZoGiXmlDrawStream& drawable, RecordingOptions options = {});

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

}  // namespace zorecord
