// zodraw render: draws a document through the cairo reference host into a
// PNG, SVG or PDF file.
#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>
#include <memory>
#include <set>

#include "inspect/view/cairo_canvas.h"
#include "testkit/recording_host.h"
#include "tools/view/focus.h"
#include "tools/cli/commands.h"
#include "tools/cli/input.h"
#include "tools/cli/output.h"
#include "tools/view/view.h"
#include "tools/view/svg_canvas.h"
#include "tools/cli/terminal.h"

namespace zodraw {

namespace {

// Turns the command line into one image, or with --watch into a fresh one after each change of the
// input. runRender has openView fill an OpenedView, with readRenderOptions called back to check
// this command's own options. renderOnce then resolves the focus id to markers, opens the output
// and hands both to writeSvg or writeWithCairo. Either one draws through drawOn, which puts a
// ReferenceHost in front of its canvas, and commits the output as its last step. The OpenedView
// carries document, layout and marker table between the steps, and later watch passes load into
// the same one.
enum class Format { Png, Svg, Pdf };

// PDF output carries this creation date instead of the time of the run, so
// that the same document gives the same bytes.
constexpr char kFixedPdfDate[] = "2000-01-01T00:00:00Z";

const char kRenderUsage[] =
    "usage: zodraw render [OPTIONS] [FILE]\n"
    "\n"
    "Draw FILE (or standard input for '-' or no FILE) through the cairo\n"
    "reference host and write a PNG, SVG or PDF image. A file named by -o is\n"
    "replaced only once the whole image is written.\n"
    "\n"
    "  -o, --output OUT       output file (default: standard output)\n"
    "  -f, --format FORMAT    png, svg or pdf (default: OUT's extension .png, .svg or\n"
    "                         .pdf; png when OUT has no extension or is standard output)\n"
    "  -b, --background COLOUR  #RRGGBB, #RRGGBBAA, #RGB, #RGBA, none or a name (default\n"
    "                         white); the names:\n"
    "%s"
    "%s"
    "      --highlight ID     draw faded everything outside the elements with the id\n"
    "                         ID (an element takes all that is nested in it, ids of\n"
    "                         their own included); PREFIX* takes every id that\n"
    "                         starts with PREFIX, such as door:1/*\n"
    "      --only ID          draw only the elements with the id ID and all that is\n"
    "                         nested in them; PREFIX* as for --highlight\n"
    "      --watch            render again whenever FILE changes, until Ctrl-C; needs\n"
    "                         -o. Each render prints a line on standard output and,\n"
    "                         under it, what 'zodraw check' finds in the text drawn\n"
    "                         (or 'no problems'); a render that fails says so, and\n"
    "                         leaves the image from before as it was. The exit\n"
    "                         status is the last render's\n"
    "      --watch-count N    with --watch, stop after N renders (1 to 1000000)\n"
    "      --strict           exit with 1 when 'zodraw check' finds a problem in FILE\n"
    "                         (with --watch: in the text of the last render); the\n"
    "                         image is written all the same\n"
    "      --help             show this text\n";

// Components run from 0 to 1. The defaults make opaque white, which is the background when -b is
// not given.
struct Rgba {
    double red = 1.0, green = 1.0, blue = 1.0, alpha = 1.0;
};

// Reads the digits after '#', three or four of one digit per channel or six or eight of two. Any
// other length, the empty string included, returns false and leaves out as it was.
bool parseHexDigits(const std::string& digits, Rgba& out) {
    // Has to come before the conversions: std::stoul would accept a sign or a leading space and
    // throws when it finds no digit at all.
    if (digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
    auto byteAt = [&digits](std::size_t i, std::size_t width) {
        const unsigned v = static_cast<unsigned>(std::stoul(digits.substr(i * width, width), nullptr, 16));
        // A single digit stands for itself doubled, and times 17 does that: '8' gives 136, the
        // same as "88", and 'f' gives 255, so 1.0 is reached in both forms.
        return width == 1 ? (v * 17) / 255.0 : v / 255.0;
    };
    if (digits.size() == 3 || digits.size() == 4) {
        out = {byteAt(0, 1), byteAt(1, 1), byteAt(2, 1), digits.size() == 4 ? byteAt(3, 1) : 1.0};
        return true;
    }
    if (digits.size() == 6 || digits.size() == 8) {
        out = {byteAt(0, 2), byteAt(1, 2), byteAt(2, 2), digits.size() == 8 ? byteAt(3, 2) : 1.0};
        return true;
    }
    return false;
}

// One table serves the parser, the error message and the help text. Names must be lower case here,
// because parseBackground lowers its input before comparing.
struct NamedColour {
    const char* name;
    Rgba value;
};

// The names -b takes, as CSS defines them.
const NamedColour kColourNames[] = {
    {"white", {1, 1, 1, 1}},
    {"black", {0, 0, 0, 1}},
    {"red", {1, 0, 0, 1}},
    {"green", {0, 128 / 255.0, 0, 1}},
    {"blue", {0, 0, 1, 1}},
    {"yellow", {1, 1, 0, 1}},
    {"cyan", {0, 1, 1, 1}},
    {"magenta", {1, 0, 1, 1}},
    {"orange", {1, 165 / 255.0, 0, 1}},
    {"gray", {128 / 255.0, 128 / 255.0, 128 / 255.0, 1}},
    {"grey", {128 / 255.0, 128 / 255.0, 128 / 255.0, 1}},
    {"silver", {192 / 255.0, 192 / 255.0, 192 / 255.0, 1}},
    {"transparent", {0, 0, 0, 0}},
};

std::string colourNames() {
    std::string out;
    for (const NamedColour& named : kColourNames) out += (out.empty() ? "" : ", ") + std::string(named.name);
    return out;
}

// Tries "none", then the table, then hex digits, without regard to case. A false return leaves out
// unchanged.
bool parseBackground(const std::string& text, Rgba& out) {
    std::string lower = text;
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for bytes outside ASCII.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "none") {
        out = {0, 0, 0, 0};
        return true;
    }
    for (const NamedColour& named : kColourNames)
        if (lower == named.name) {
            out = named.value;
            return true;
        }
    if (!text.empty() && text[0] == '#') return parseHexDigits(text.substr(1), out);
    return false;
}

// Used for both the --format value and a file extension without its dot, in any case. On an
// unknown name format keeps its value, so a default set earlier survives.
bool formatFromName(const std::string& name, Format& format) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "png") format = Format::Png;
    else if (lower == "svg") format = Format::Svg;
    else if (lower == "pdf") format = Format::Pdf;
    else return false;
    return true;
}

// The extension of a file name ("png" for "out.PNG"), empty when it has none.
std::string extensionOf(const std::string& path) {
    // Only the last path component is searched, so a dot in a directory name does not count:
    // "v1.2/plan" has no extension.
    const std::string name = std::filesystem::path(path).filename().string();
    const std::size_t dot = name.rfind('.');
    // A leading dot marks a hidden file and not an extension, so ".png" gives an empty result, as
    // does "out." with nothing after its dot.
    return dot == std::string::npos || dot == 0 ? "" : name.substr(dot + 1);
}

// Cairo's stream callback for PNG and PDF alike; closure must be the Output that the caller passed
// along with it, and that Output must outlive the surface using it.
cairo_status_t writeToOutput(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<Output*>(closure)->write(data, length);
    return CAIRO_STATUS_SUCCESS;  // a failed write is reported when the output is committed
}

// What render takes besides the view options.
struct RenderOptions {
    std::string output = "-";
    Format format = Format::Png;
    Rgba background;
    // --highlight or --only: the id in focus and what becomes of the rest.
    bool focus = false;
    // Kept as text and looked up again in each render, since a document read again may hand out
    // other markers.
    std::string focusId;
    FocusCanvas::Others others = FocusCanvas::Others::Faded;
    bool watch = false;
    long watchCount = 0;  // 0: until interrupted
};

// How often --watch looks at the file: often enough to feel immediate,
// seldom enough to cost nothing.
constexpr int kWatchPollMilliseconds = 200;
// --watch-count's largest value.
constexpr long kMaxWatchCount = 1000000;

// Set by Ctrl-C; --watch ends at its next look.
volatile std::sig_atomic_t interrupted = 0;
// Sets the flag and does nothing else, because very little is allowed inside a signal handler. The
// watch loop does the actual stopping.
extern "C" void onInterrupt(int) { interrupted = 1; }

// The output, its format and the background, checked before the document is read.
int readRenderOptions(const ParsedOptions& parsed, RenderOptions& render) {
    render.output = parsed.get("output", "-");
    if (parsed.has("format")) {
        // An explicit --format wins over the extension: "-o plan.jpg" alone is refused below,
        // while "-o plan.jpg -f png" is accepted.
        if (!formatFromName(parsed.get("format"), render.format))
            return usageError("render", "unknown format '" + parsed.get("format") + "' (png, svg or pdf)");
    } else if (render.output != "-") {
        const std::string extension = extensionOf(render.output);
        // Without an extension the format stays at its default, PNG.
        if (!extension.empty() && !formatFromName(extension, render.format))
            return usageError("render", "cannot write a '." + extension + "' image ('" + render.output +
                                            "'): the formats are png, svg and pdf; give --format to write one of "
                                            "them under this name");
    }
    if (parsed.has("background") && !parseBackground(parsed.get("background"), render.background))
        return usageError("render", "cannot read the background colour '" + parsed.get("background") +
                                        "': give #RRGGBB, #RRGGBBAA, #RGB, #RGBA, none or one of " + colourNames());
    if (parsed.has("highlight") && parsed.has("only"))
        return usageError("render", "--highlight and --only both choose what to show; give one");
    if (parsed.has("highlight") || parsed.has("only")) {
        render.focus = true;
        // Both options together were refused above, so testing for "only" is enough to tell which
        // one was given.
        render.focusId = parsed.get(parsed.has("only") ? "only" : "highlight");
        render.others = parsed.has("only") ? FocusCanvas::Others::LeftOut : FocusCanvas::Others::Faded;
    }
    render.watch = parsed.has("watch");
    if (parsed.has("watch-count")) {
        if (!render.watch) return usageError("render", "--watch-count goes with --watch");
        if (!parsePositive(parsed.get("watch-count"), kMaxWatchCount, render.watchCount))
            return usageError("render", "--watch-count takes a whole number from 1 to " + std::to_string(kMaxWatchCount) +
                                            ", not '" + parsed.get("watch-count") + "'");
    }
    if (render.watch && render.output == "-")
        return usageError("render", "--watch writes a file again and again; give -o FILE");
    // Covers a command line without a file argument; an explicit "-" is refused in runRender, once
    // the input name is known.
    if (render.watch && parsed.arguments.empty())
        return usageError("render", "--watch needs a FILE to watch, not standard input");
    // Comes after the format is settled, since only the binary formats are kept off a terminal;
    // SVG is text and may be printed there.
    if (render.output == "-" && render.format != Format::Svg && standardOutputIsTerminal())
        return usageError("render", std::string("will not write a ") + (render.format == Format::Png ? "PNG" : "PDF") +
                                        " image to a terminal; give -o FILE or redirect standard output");
    return kCommandGoesOn;
}

// A focus of the form PREFIX*.
bool isPrefix(const std::string& selector) { return !selector.empty() && selector.back() == '*'; }

// The markers a focus selects: those of the ids it names (ID itself, or
// every id that starts with PREFIX for PREFIX*) and of every id drawn inside
// them. Where one id lies inside another is told by the draw itself: a
// marker higher than any before is an id that begins inside those still
// open, and a marker applied again is the end of those opened after it.

bool focusMarkers(ZoGiXmlDrawStream& drawable, const std::string& selector, std::set<std::int64_t>& markers) {
    const bool prefix = isPrefix(selector);
    const std::string stem = prefix ? selector.substr(0, selector.size() - 1) : selector;
    zorecord::RecordingHost host;
    host.draw(drawable);
    static const std::string kApplyMarker = "applyMarker ";
    std::vector<std::int64_t> open;
    std::int64_t highest = 0;
    for (const std::string& line : host.lines()) {
        if (line.compare(0, kApplyMarker.size(), kApplyMarker) != 0) continue;
        const std::int64_t marker = std::stoll(line.substr(kApplyMarker.size()));
        if (marker <= highest) {
            while (!open.empty() && open.back() != marker) open.pop_back();
            continue;
        }
        highest = marker;
        const char* name = drawable.getIdNameByGsMarker(marker);
        const bool named = name != nullptr && (prefix ? std::string(name).compare(0, stem.size(), stem) == 0 : stem == name);
        const bool inside = std::any_of(open.begin(), open.end(), [&markers](std::int64_t m) { return markers.count(m) != 0; });
        if (named || inside) markers.insert(marker);
        open.push_back(marker);
    }
    return !markers.empty();
}

// Draws the laid-out document on canvas, through the focus when one is
// asked for; returns how many primitives were drawn in focus.
long drawOn(OpenedView& view, const RenderOptions& render, const std::set<std::int64_t>& markers, Canvas& canvas) {
    FocusCanvas focus(canvas, markers, render.others);
    ReferenceHost host(view.layout.fit.view, render.focus ? static_cast<Canvas&>(focus) : canvas,
                       view.options.viewportDraw);
    host.draw(view.drawable);
    return focus.inFocus();
}

// SVG is written by the tool itself, with each id's shapes in a group of its own.
int writeSvg(OpenedView& view, const RenderOptions& render, const std::set<std::int64_t>& markers, Output& out,
             long& inFocus) {
    const int width = static_cast<int>(view.layout.fit.width), height = static_cast<int>(view.layout.fit.height);
    SvgCanvas canvas(height);
    // The last pass, so the marker-to-id table describes it.
    inFocus = drawOn(view, render, markers, canvas);
    const Rgba& b = render.background;
    ZoGiXmlDrawStream& drawable = view.drawable;
    out.write(canvas.document(width, height, {b.red, b.green, b.blue, b.alpha}, view.options.antialias,
                              [&drawable](std::int64_t marker) { return drawable.getIdNameByGsMarker(marker); }));
    std::string error;
    if (!out.commit(error)) return failure(error);
    return kExitSuccess;
}

// PNG and PDF are drawn by cairo, through a surface that writes into out.
int writeWithCairo(OpenedView& view, const RenderOptions& render, const std::set<std::int64_t>& markers, Output& out,
                   long& inFocus) {
    const int width = static_cast<int>(view.layout.fit.width), height = static_cast<int>(view.layout.fit.height);
    // The surface writes into the output until it is finished, so it goes first.
    CairoSurfacePtr surface;
    auto cairoFailure = [&](cairo_status_t status) {
        surface.reset();
        out.abandon();
        return failure(std::string("cairo: ") + cairo_status_to_string(status));
    };
    if (render.format == Format::Png) {
        surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    } else {
        surface.reset(cairo_pdf_surface_create_for_stream(writeToOutput, &out, width, height));
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, kFixedPdfDate);
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_MOD_DATE, kFixedPdfDate);
    }
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return cairoFailure(cairo_surface_status(surface.get()));
    {
        CairoContextPtr cr(cairo_create(surface.get()));
        const Rgba& b = render.background;
        if (b.alpha > 0.0) {
            cairo_set_source_rgba(cr.get(), b.red, b.green, b.blue, b.alpha);
            cairo_paint(cr.get());
        }
        CairoCanvas canvas(cr.get(), height, view.options.antialias);
        inFocus = drawOn(view, render, markers, canvas);
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return cairoFailure(cairo_status(cr.get()));
    }
    if (render.format == Format::Png) {
        const cairo_status_t written = cairo_surface_write_to_png_stream(surface.get(), writeToOutput, &out);
        if (written != CAIRO_STATUS_SUCCESS) return cairoFailure(written);
    }
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return cairoFailure(cairo_surface_status(surface.get()));
    surface.reset();
    std::string error;
    if (!out.commit(error)) return failure(error);
    return kExitSuccess;
}

// The colour names for the help text, indented and wrapped.
std::string colourNamesHelp() {
    const std::string indent(25, ' ');
    std::string out, line = indent;
    for (const NamedColour& named : kColourNames) {
        // Comparing addresses finds the last entry, which gets no comma.
        const std::string word = std::string(named.name) + (&named == std::end(kColourNames) - 1 ? "" : ",");
        // The 1 is the joining space. With the present table the first line reaches 79 columns at
        // "magenta,"; "orange," would make it 87, so it opens the second line.
        if (line.size() + 1 + word.size() > 80) {
            out += line + "\n";
            line = indent;
        }
        line += (line.size() > indent.size() ? " " : "") + word;
    }
    return out + line + "\n";
}

}  // namespace

bool readBackgroundColour(const std::string& text, double rgba[4]) {
    Rgba colour;
    if (!parseBackground(text, colour)) return false;
    rgba[0] = colour.red, rgba[1] = colour.green, rgba[2] = colour.blue, rgba[3] = colour.alpha;
    return true;
}

std::string backgroundColourNames() { return colourNames(); }

int renderOnce(OpenedView& view, const RenderOptions& render);

int runRender(const std::vector<std::string>& args) {
    OpenedView view;
    RenderOptions render;
    std::string usage = kRenderUsage;
    usage.replace(usage.find("%s"), 2, colourNamesHelp());
    const int opened =
        openView("render", args,
                 {{'o', "output", true}, {'f', "format", true}, {'b', "background", true}, {0, "strict", false},
                  {0, "highlight", true}, {0, "only", true}, {0, "watch", false}, {0, "watch-count", true}},
                 usage.c_str(), 0, [&render](const ParsedOptions& parsed) { return readRenderOptions(parsed, render); }, view);
    if (opened != kCommandGoesOn) return opened;
    if (!render.watch) {
        const int written = renderOnce(view, render);
        return view.parsed.has("strict") ? strictVerdict(view.input, view.document, written) : written;
    }

    // Watching: the same options, the document read again each time the
    // file changes, and checked as it is drawn. The output is replaced whole
    // each time (never a partial file); a render that fails leaves what was
    // there in place.
    if (view.input == "-") return usageError("render", "--watch needs a FILE to watch, not standard input");
    std::signal(SIGINT, onInterrupt);
    Stamp last = stampOf(view.input);
    long renders = 0;
    bool loaded = true;
    long problems = 0;  // in the last document read
    int status = renderOnce(view, render);
    for (;;) {
        ++renders;
        std::string outcome;
        if (status != kExitSuccess)
            outcome = std::filesystem::exists(render.output) ? " failed; the image from before stays"
                                                             : " failed; no image is written";
        std::printf("render %ld: %s -> %s%s\n", renders, quotedInput(view.input).c_str(),
                    quotedInput(render.output).c_str(), outcome.c_str());
        if (loaded) {
            // What check finds in the text just drawn, under its line.
            const std::vector<std::string> found = problemLines(inputName(view.input), view.document);
            for (const std::string& line : found) std::printf("  %s\n", line.c_str());
            if (found.empty()) std::printf("  no problems\n");
            problems = static_cast<long>(found.size());
        }
        std::fflush(stdout);
        if (render.watchCount > 0 && renders >= render.watchCount) break;
        Stamp now = last;
        while (!interrupted && now == last) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kWatchPollMilliseconds));
            now = stampOf(view.input);
        }
        if (interrupted) break;
        last = now;
        status = loadAndLayOut("render", view.input, view.options, view.drawable, view.layout, &view.document);
        loaded = status == kCommandGoesOn;
        if (loaded) status = renderOnce(view, render);
    }
    std::signal(SIGINT, SIG_DFL);
    // The exit status is the last render's, as a render without --watch
    // would have ended: --strict judges the document as it then stood.
    if (status != kExitSuccess) return status;
    if (view.parsed.has("strict") && problems > 0) {
        warning(quotedInput(view.input) + ": zodraw check finds " + std::to_string(problems) +
                (problems == 1 ? " problem" : " problems") + " in the last render (--strict)");
        return kExitNegative;
    }
    return kExitSuccess;
}

int renderOnce(OpenedView& view, const RenderOptions& render) {
    std::set<std::int64_t> markers;
    const char* option = render.others == FocusCanvas::Others::Faded ? "--highlight" : "--only";
    if (render.focus && !focusMarkers(view.drawable, render.focusId, markers)) {
        const bool prefix = isPrefix(render.focusId);
        return failure("render: " + std::string(option) + ": " +
                       (prefix ? "no id starts with '" + render.focusId.substr(0, render.focusId.size() - 1) + "'"
                               : "no element has the id '" + render.focusId + "'"));
    }
    Output out;
    std::string error;
    if (!out.open(render.output, error)) return failure(error);
    long inFocus = 0;
    const int written = render.format == Format::Svg ? writeSvg(view, render, markers, out, inFocus)
                                                     : writeWithCairo(view, render, markers, out, inFocus);
    if (written != kExitSuccess) return written;
    if (view.layout.primitives == 0)
        warning(quotedInput(view.input) + " draws nothing; the image is blank (zodraw check shows what the library skips)");
    else if (render.focus && inFocus == 0)
        warning(std::string(option) + " '" + render.focusId + "': nothing is drawn with " +
                (isPrefix(render.focusId) ? "those ids" : "that id") +
                (render.others == FocusCanvas::Others::LeftOut ? "; the image is blank" : "; everything is faded"));
    return kExitSuccess;
}

}  // namespace zodraw
