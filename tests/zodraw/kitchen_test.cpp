// zodraw on documents of the size an author writes: a kitchen plan of
// several kilobytes, nested ids, and faults put in its last lines, where a
// short fixture never reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "zodraw/tool_runner.h"

using zotool::Picture;
using zotool::runZodraw;
using zotool::scratchPath;
using zotool::writeScratch;

namespace {

std::string box(double x0, double y0, double x1, double y1) {
    auto v = [](double x, double y) { return "        <vertex>" + std::to_string(x) + "," + std::to_string(y) + ",0</vertex>\n"; };
    return "      <polyline isClosed='true'>\n      <vertices>\n" + v(x0, y0) + v(x1, y0) + v(x1, y1) + v(x0, y1) +
           "      </vertices>\n      </polyline>\n";
}

// A kitchen of a few kilobytes: walls, a counter with a sink, cupboards,
// and a door whose leaf and swing are nested ids of their own. `tail` goes
// in before the end, so that whatever it holds lies in the last lines.
std::string kitchen(const std::string& tail = "") {
    std::string d = "<?xml version='1.0' encoding='UTF-8'?>\n<!-- kitchen, ground floor -->\n<drawable cursor='select'>\n";
    d += "  <graphics id='room:kitchen' color='#404040' lineweight='50'>\n" + box(0, 0, 400, 300);
    d += "    <graphics id='counter' color='#806040' filled='true'>\n" + box(10, 10, 390, 60) +
         "      <graphics id='counter/sink' color='#A0A0FF' filled='false'>\n"
         "        <circle center='200,35,0' radius='15' normal='0,0,1'/>\n"
         "      </graphics>\n    </graphics>\n";
    for (int i = 0; i < 8; ++i) {
        const double x = 10 + i * 48;
        d += "    <graphics id='cupboard:" + std::to_string(i + 1) + "' color='#C0A080'>\n" + box(x, 240, x + 44, 290) +
             "      <line start='" + std::to_string(x + 22) + ",240,0' end='" + std::to_string(x + 22) + ",290,0'/>\n"
             "    </graphics>\n";
    }
    d += "    <graphics id='door:1' color='#202020'>\n"
         "      <graphics id='door:1/leaf'><line start='400,100,0' end='400,180,0'/></graphics>\n"
         "      <graphics id='door:1/swing' linetype='Dashed'>\n"
         "        <circle center='400,100,0' radius='80' normal='0,0,1'/>\n"
         "      </graphics>\n    </graphics>\n";
    d += tail;
    d += "  </graphics>\n</drawable>\n";
    return d;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The line (from 1) and column (from 1) of a byte of text.
std::pair<long, long> placeAt(const std::string& text, std::size_t at) {
    const std::size_t lineStart = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
    return {1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'),
            static_cast<long>(at - lineStart) + 1};
}

// Where `needle` starts in text, from byte `from` on.
std::pair<long, long> placeOf(const std::string& text, const std::string& needle, std::size_t from = 0) {
    const std::size_t at = text.find(needle, from);
    return at == std::string::npos ? std::pair<long, long>{0, 0} : placeAt(text, at);
}

}  // namespace

// Every attribute problem is told at the line and column of its value, and
// an element's own at its start tag, wherever in the file they lie: the
// last lines of a file of several kilobytes too, where the parser's buffer
// has moved on under them.
TEST(Kitchen, ProblemsAreToldWhereTheyAreInALongFile) {
    std::string tail;
    for (int i = 1; i <= 40; ++i) tail += "    <graphics id='shelf' color='red" + std::to_string(i) + "'/>\n";
    tail += "    <graphics id='hob'>\n      <lien start='0,0,0'/>\n    </graphics>\n";
    const std::string document = kitchen(tail);
    ASSERT_GT(document.size(), 5000u);
    const std::string file = writeScratch(".xml", document);
    const zotool::ToolResult result = runZodraw({"check", file});
    EXPECT_EQ(result.status, 1);
    std::vector<std::string> expected;
    for (int i = 1; i <= 40; ++i) {
        const auto colour = placeOf(document, "'red" + std::to_string(i) + "'");
        expected.push_back(file + ":" + std::to_string(colour.first) + ":" + std::to_string(colour.second + 1));
        // Every id after the first is a duplicate, told where its own value is.
        const auto id = placeOf(document, "'shelf' color='red" + std::to_string(i) + "'");
        if (i > 1) expected.push_back(file + ":" + std::to_string(id.first) + ":" + std::to_string(id.second + 1));
    }
    // An element's own problem is told where its start tag begins.
    const auto lien = placeOf(document, "<lien");
    expected.push_back(file + ":" + std::to_string(lien.first) + ":" + std::to_string(lien.second));
    std::vector<std::string> got;
    for (const std::string& line : linesOf(result.out)) got.push_back(line.substr(0, line.find(": ")));
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected) << result.out;

    // JSON carries the same places.
    const zotool::ToolResult json = runZodraw({"check", "--format", "json", file});
    const auto last = placeOf(document, "'red40'");
    EXPECT_NE(json.out.find("\"line\":" + std::to_string(last.first) + ",\"column\":" + std::to_string(last.second + 1) +
                            ",\"path\":\"/drawable/graphics[1]/graphics[50]\""),
              std::string::npos)
        << json.out;

    // A file in a one-byte encoding the parser converts: the places are the file's own.
    std::string latin = kitchen("    <graphics id='\xE9vier' color='blue'/>\n");
    latin.replace(latin.find("UTF-8"), 5, "ISO-8859-1");
    const auto blue = placeOf(latin, "'blue'");
    const zotool::ToolResult converted = runZodraw({"check", writeScratch(".xml", latin)});
    EXPECT_NE(converted.out.find(":" + std::to_string(blue.first) + ":" + std::to_string(blue.second + 1) + ": "),
              std::string::npos)
        << converted.out;
}

namespace {

// The modification time of a file, or the epoch when there is none.
std::filesystem::file_time_type stampOf(const std::string& path) {
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(path, ec);
    return ec ? std::filesystem::file_time_type{} : time;
}

}  // namespace

// --watch checks each text it draws and says so under the render's line;
// the image is replaced whenever the line says nothing failed, and stays as
// it was when the line says so. The exit status is the last render's, and
// --strict's verdict is on the text of the last render.
TEST(Kitchen, WatchLintsEveryRenderAndKeepsTheImageExactlyAsItSays) {
    const std::string in = scratchPath(".xml"), png = scratchPath(".png");
    std::ofstream(in, std::ios::binary) << kitchen();
    const std::string faulty = kitchen("    <graphics id='shelf' color='blue'/>\n");
    const std::string broken = kitchen("    <graphics id='shelf'>\n      <line start='0,0,0' end='1,1,0'>\n");
    std::string lastImage;
    std::atomic<bool> done{false};
    std::thread editor([&] {
        // Each step waits, bounded, for the image the render before it writes.
        auto await = [&](std::filesystem::file_time_type before) {
            for (int i = 0; i < 300 && !done && stampOf(png) == before; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        };
        await({});
        std::filesystem::file_time_type seen = stampOf(png);
        for (const std::string* text : {&faulty, &broken}) {
            std::ofstream(in, std::ios::binary) << *text;
            await(seen);
            seen = stampOf(png);
        }
        lastImage = zotool::readFile(png);
        std::filesystem::remove(in);  // the fourth render cannot read it
    });
    const zotool::ToolResult result =
        runZodraw({"render", "--watch", "--watch-count", "4", "--strict", in, "-o", png, "-w", "200"});
    done = true;
    editor.join();
    const std::vector<std::string> lines = linesOf(result.out);
    ASSERT_EQ(lines.size(), 7u) << result.out;
    const std::string rendered = "'" + in + "' -> '" + png + "'";
    EXPECT_EQ(lines[0], "render 1: " + rendered);
    EXPECT_EQ(lines[1], "  no problems");
    EXPECT_EQ(lines[2], "render 2: " + rendered);
    const auto blue = placeOf(faulty, "'blue'");
    EXPECT_EQ(lines[3].rfind("  " + in + ":" + std::to_string(blue.first) + ":" + std::to_string(blue.second + 1) +
                                 ": /drawable/graphics[1]/graphics[11] (id 'shelf'): element 'graphics': attribute 'color'",
                             0),
              0u)
        << lines[3];
    EXPECT_EQ(lines[4], "render 3: " + rendered);
    // The stop is told where the parser stopped: at the end tag that closes
    // the wrong element, in the last lines.
    const long stop = placeOf(broken, "  </graphics>\n</drawable>").first;
    EXPECT_EQ(lines[5].rfind("  " + in + ":" + std::to_string(stop) + ":14: /drawable/graphics[1]/graphics[11]/line[1] (id "
                             "'shelf'): not well-formed XML: element 'line' (opened on line " + std::to_string(stop - 1) + ")",
                             0),
              0u)
        << lines[5];
    EXPECT_EQ(lines[6], "render 4: " + rendered + " failed; the image from before stays");
    EXPECT_EQ(zotool::readFile(png), lastImage);
    EXPECT_EQ(result.status, 2) << "the last render could not read its file";

    // Without an image from before, a failed render says that none is written.
    const std::string missing = scratchPath(".xml"), none = scratchPath(".png");
    std::ofstream(missing, std::ios::binary) << "<drawable/>";
    std::thread remover([&] {
        for (int i = 0; i < 300 && !std::filesystem::exists(none); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::filesystem::remove(none);
        std::filesystem::remove(missing);
    });
    const zotool::ToolResult gone = runZodraw({"render", "--watch", "--watch-count", "2", missing, "-o", none});
    remover.join();
    EXPECT_NE(gone.out.find("render 2: '" + missing + "' -> '" + none + "' failed; no image is written\n"), std::string::npos)
        << gone.out;
    EXPECT_FALSE(std::filesystem::exists(none));

    // --strict judges the last render's text, and passes a clean one.
    const std::string clean = writeScratch(".xml", kitchen());
    const zotool::ToolResult strict =
        runZodraw({"render", "--watch", "--watch-count", "1", "--strict", clean, "-o", scratchPath(".png")});
    EXPECT_EQ(strict.status, 0) << strict.err;
    const std::string bad = writeScratch(".xml", faulty);
    const zotool::ToolResult once = runZodraw({"render", "--strict", bad, "-o", scratchPath(".png")});
    const zotool::ToolResult watched =
        runZodraw({"render", "--watch", "--watch-count", "1", "--strict", bad, "-o", scratchPath(".png")});
    EXPECT_EQ(once.status, 1);
    EXPECT_EQ(watched.status, 1);
}

namespace {

// The ids whose shapes an SVG image holds, in order (each id's shapes are
// grouped under its title).
std::vector<std::string> titlesIn(const std::string& svg) {
    std::vector<std::string> out;
    static const std::regex title("<title>([^<]*)</title>");
    for (auto m = std::sregex_iterator(svg.begin(), svg.end(), title); m != std::sregex_iterator(); ++m)
        out.push_back((*m)[1]);
    return out;
}

}  // namespace

// --only and --highlight take an element with all that is nested in it,
// and PREFIX* takes the ids that start with PREFIX; an id that draws nothing
// is warned of.
TEST(Kitchen, OnlyAndHighlightTakeASubtreeOrAPrefix) {
    const std::string file = writeScratch(".xml", kitchen("    <graphics id='nothing'/>\n"));
    auto only = [&](const std::string& selector) {
        const std::string svg = scratchPath(".svg");
        const zotool::ToolResult result = runZodraw({"render", file, "--only", selector, "-o", svg});
        EXPECT_EQ(result.status, 0) << selector << ": " << result.err;
        return titlesIn(zotool::readFile(svg));
    };
    using Ids = std::vector<std::string>;
    EXPECT_EQ(only("door:1"), (Ids{"door:1/leaf", "door:1/swing"}));
    EXPECT_EQ(only("door:1/*"), (Ids{"door:1/leaf", "door:1/swing"}));
    EXPECT_EQ(only("door:1/swing"), (Ids{"door:1/swing"}));
    EXPECT_EQ(only("counter"), (Ids{"counter", "counter/sink"}));
    EXPECT_EQ(only("cupboard:*").size(), 8u);
    const Ids all = only("room:kitchen");
    EXPECT_EQ(all.size(), 13u);
    EXPECT_EQ(all.front(), "room:kitchen");

    // --highlight draws everything, the rest faded: the same groups, fewer
    // in their own colour.
    const std::string svg = scratchPath(".svg");
    ASSERT_EQ(runZodraw({"render", file, "--highlight", "counter", "-o", svg}).status, 0);
    const std::string highlighted = zotool::readFile(svg);
    EXPECT_EQ(titlesIn(highlighted).size(), 13u);
    EXPECT_NE(highlighted.find("#A0A0FF"), std::string::npos) << "the sink, inside the counter, keeps its colour";
    EXPECT_EQ(highlighted.find("#C0A080"), std::string::npos) << "the cupboards are faded";

    const zotool::ToolResult empty = runZodraw({"render", file, "--only", "nothing", "-o", scratchPath(".png")});
    EXPECT_EQ(empty.status, 0);
    EXPECT_NE(empty.err.find("--only 'nothing': nothing is drawn with that id; the image is blank"), std::string::npos)
        << empty.err;
    const zotool::ToolResult none = runZodraw({"render", file, "--only", "window:*", "-o", scratchPath(".png")});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("no id starts with 'window:'"), std::string::npos) << none.err;
}

// The smaller things a user meets: unreadable files counted as such (and
// recorded in JSON), a failed write told with its reason, help under every
// name it is asked by, a schema that is none told plainly, and what the
// library makes of namespaced elements.
TEST(Kitchen, UnreadableFilesHelpAndSchemaMessages) {
    const std::string file = writeScratch(".xml", kitchen());
    const std::string missing = scratchPath(".xml");
    const zotool::ToolResult alone = runZodraw({"check", missing});
    EXPECT_EQ(alone.status, 2);
    EXPECT_NE(alone.err.find("zodraw: check: no file checked; 1 file could not be read\n"), std::string::npos) << alone.err;
    const zotool::ToolResult json = runZodraw({"check", "--format", "json", missing, file});
    EXPECT_EQ(json.status, 2);
    // A Windows path's backslashes are escaped in JSON.
    const std::string inJson = std::regex_replace(missing, std::regex("\\\\"), "\\\\");
    EXPECT_EQ(json.out.rfind("{\"file\":\"" + inJson + "\",\"line\":null,", 0), 0u) << json.out;
    EXPECT_NE(json.out.find("\"severity\":\"error\",\"message\":\"cannot read '" + inJson + "'"), std::string::npos);
    EXPECT_NE(json.err.find("1 file, no problems; 1 file could not be read"), std::string::npos) << json.err;

    const zotool::ToolResult schema = runZodraw({"check", "--schema", file, file});
    EXPECT_EQ(schema.status, 2);
    EXPECT_NE(schema.err.find("its document element is 'drawable', not a pattern in the RELAX NG namespace"),
              std::string::npos)
        << schema.err;
    EXPECT_EQ(schema.err.find("line -1"), std::string::npos) << schema.err;

#if !defined(_WIN32)
    if (std::filesystem::exists("/dev/full")) {
        const zotool::ToolResult full = runZodraw({"render", file, "-o", "/dev/full"});
        EXPECT_EQ(full.status, 2);
        EXPECT_NE(full.err.find("cannot write '/dev/full': "), std::string::npos) << full.err;
    }
#endif

    const std::string usage = runZodraw({"--help"}).out;
    ASSERT_FALSE(usage.empty());
    for (const std::vector<std::string>& asked : {std::vector<std::string>{"-h"}, {"help"}}) {
        const zotool::ToolResult help = runZodraw(asked);
        EXPECT_EQ(help.status, 0) << asked[0];
        EXPECT_EQ(help.out, usage) << asked[0];
    }
    const zotool::ToolResult command = runZodraw({"help", "diff"});
    EXPECT_EQ(command.status, 0);
    EXPECT_EQ(command.out, runZodraw({"diff", "--help"}).out);

    std::string spaced = kitchen("    <graphics id='plan:notes' xmlns='urn:notes'><line start='0,0,0' end='1,1,0'/></graphics>\n");
    const zotool::ToolResult ns = runZodraw({"check", writeScratch(".xml", spaced)});
    EXPECT_NE(ns.out.find("(and 1 more inside it); the language's elements have none; the library draws them all the same"),
              std::string::npos)
        << ns.out;
}

// White space is taken wherever the library passes over it (before each
// number, after each value) and nowhere else: values that draw the same
// are judged the same.
TEST(Kitchen, WhiteSpaceIsTakenWhereverTheLibraryPassesOverIt) {
    struct Case {
        const char* attributes;
        bool clean;
    };
    const Case cases[] = {
        {"center='1, 2,0' radius='1'", true},
        {"center=' 1,2,0' radius=' 1'", true},
        {"center='1,2,0 ' radius='1 '", true},
        {"center='\t1,\n2, 0' radius='1'", true},
        {"center='1 ,2,0' radius='1'", false},  // the library reads no point
        {"center='1,2,0' radius='1 x'", false},
    };
    for (const Case& c : cases) {
        const std::string tail = std::string("    <graphics id='tap' color='#808080 ' lineweight=' 25'>\n      <circle ") +
                                 c.attributes + " normal='0,0,1'/>\n    </graphics>\n";
        const zotool::ToolResult result = runZodraw({"check", writeScratch(".xml", kitchen(tail))});
        EXPECT_EQ(result.status, c.clean ? 0 : 1) << c.attributes << "\n" << result.out;
    }
    // Before a colour it changes what the library reads.
    const zotool::ToolResult colour =
        runZodraw({"check", writeScratch(".xml", kitchen("    <graphics color=' #808080'/>\n"))});
    EXPECT_NE(colour.out.find("the library cannot read it"), std::string::npos) << colour.out;
}

// What the writer refuses and what garbles text is told: a closed polyline
// of two vertices draws an open segment, and a file declared in a one-byte
// encoding but saved as UTF-8 turns each accented letter into two.
TEST(Kitchen, ClosedPolylineOfTwoVerticesAndAMisdeclaredEncoding) {
    const std::string two = kitchen(
        "    <graphics id='rail'>\n      <polyline isClosed='true'>\n        <vertices><vertex>0,320,0</vertex>"
        "<vertex>400,320,0</vertex></vertices>\n      </polyline>\n    </graphics>\n");
    const zotool::ToolResult closed = runZodraw({"check", writeScratch(".xml", two)});
    EXPECT_EQ(closed.status, 1);
    const auto isClosed = placeOf(two, "'true'>\n        <vertices><vertex>0,320");
    EXPECT_NE(closed.out.find(":" + std::to_string(isClosed.first) + ":" + std::to_string(isClosed.second + 1) +
                              ": /drawable/graphics[1]/graphics[11]/polyline[1] (id 'rail'): warning: element 'polyline': "
                              "attribute 'isClosed' is true, but the polyline has 2 vertices"),
              std::string::npos)
        << closed.out;
    // Three vertices close a shape.
    std::string three = two;
    three.insert(three.rfind("</vertices>"), "<vertex>400,330,0</vertex>");
    EXPECT_EQ(runZodraw({"check", writeScratch(".xml", three)}).status, 0);

    std::string declared = kitchen("    <graphics id='counter/\xC3\xA9vier'/>\n");
    declared.replace(declared.find("UTF-8"), 5, "ISO-8859-1");
    const zotool::ToolResult utf8 = runZodraw({"check", writeScratch(".xml", declared)});
    EXPECT_EQ(utf8.status, 1);
    const auto evier = placeOf(declared, "counter/\xC3\xA9");
    EXPECT_NE(utf8.out.find(":1:31: warning: the XML declaration says encoding 'ISO-8859-1', but the file is saved as "
                            "UTF-8 ('\xC3\xA9' on line " + std::to_string(evier.first) +
                            "); the library reads each such character as '\xC3\x83\xC2\xA9'"),
              std::string::npos)
        << utf8.out;
    // The same file saved as ISO-8859-1 is clean, and so is one declared UTF-8.
    std::string latin = declared;
    latin.replace(latin.find("\xC3\xA9"), 2, "\xE9");
    EXPECT_EQ(runZodraw({"check", writeScratch(".xml", latin)}).status, 0);
    EXPECT_EQ(runZodraw({"check", writeScratch(".xml", kitchen("    <graphics id='counter/\xC3\xA9vier'/>\n"))}).status, 0);
}

// Every problem says what the drawing loses by it, when two faults lose it
// only together too, and names the part that goes (a transform with its
// graphics, not the matrix that is only its numbers).
TEST(Kitchen, EveryProblemSaysWhatTheDrawingLoses) {
    const std::string label = "<graphics id='label'><line start='0,0,0' end='9,0,0'/></graphics>";
    struct Case {
        const char* what;
        std::string tail;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        {"a transform's type keyword",
         "    <rotateTransform type='zaxis' zAxis='0,0,1' angle='0.5'>" + label + "</rotateTransform>\n",
         {"attribute 'type': 'zaxis' is not one of World, Screen, ZAxis; the library draws nothing of "
          "'rotateTransform' or of anything inside it; did you mean 'ZAxis'?"}},
        {"an image without uDir and vDir",
         "    <image position='1,1,0' srcWidth='1' srcHeight='1' xOffset='0' yOffset='0'>AAAA</image>\n",
         {"missing attribute 'uDir'; without it the library draws nothing of 'image'",
          "missing attribute 'vDir'; without it the library draws nothing of 'image'"}},
        {"a matrix written with attributes",
         "    <transform><matrix origin='0,0,0' xAxis='1,0,0' yAxis='0,1,0' zAxis='0,0,1'/>" + label + "</transform>\n",
         {"unknown attribute 'origin' ('matrix' takes it as a child element: <origin>0,0,0</origin>); the library ignores it",
          "lacks its 'origin' child; without it the library draws nothing of the 'transform' it belongs to, or of the "
          "graphics inside it",
          "lacks its 'zAxis' child; without it the library draws nothing of the 'transform' it belongs to, or of the "
          "graphics inside it"}},
        {"a matrix without its zAxis, beside other drawing",
         "    <transform><matrix><origin>0,0,0</origin><xAxis>1,0,0</xAxis><yAxis>0,1,0</yAxis></matrix>" + label +
             "</transform>\n    <line start='0,0,0' end='5,5,0'/>\n",
         {"lacks its 'zAxis' child; without it the library draws nothing of the 'transform' it belongs to, or of the "
          "graphics inside it"}},
    };
    for (const Case& c : cases) {
        const std::string document = kitchen(c.tail);
        const zotool::ToolResult result = runZodraw({"check", writeScratch(".xml", document)});
        EXPECT_EQ(result.status, 1) << c.what;
        const long line = placeOf(document, c.tail).first;
        for (const std::string& message : c.messages) {
            bool found = false;
            for (const std::string& got : linesOf(result.out))
                found = found || (got.find(":" + std::to_string(line) + ":") != std::string::npos &&
                                  got.size() >= message.size() && got.compare(got.size() - message.size(), message.size(), message) == 0);
            EXPECT_TRUE(found) << c.what << ": no line ending '" << message << "' on line " << line << " in\n" << result.out;
        }
    }
}

// diff blames only the ids whose own calls change: not a child for its
// parent's colour put back at its end, nor a parent for the traits a new
// child puts back. Its picture shows a shape moved over a filled area red
// where it was and green where it went, whatever else changed under it.
TEST(Kitchen, DiffBlamesOnlyWhatChangedAndPicturesMovesOverFills) {
    const std::string before = kitchen();
    auto changed = [&](std::string text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    const std::string a = writeScratch(".xml", before);
    // The room's colour only: the cupboards and the door, with colours of
    // their own, draw as before.
    const zotool::ToolResult colour =
        runZodraw({"diff", a, writeScratch(".xml", changed(before, "color='#404040'", "color='#004080'"))});
    EXPECT_EQ(colour.status, 1);
    EXPECT_EQ(colour.out, "id 'room:kitchen': 1 changed\n  changed: applyColor 64 64 64 -> applyColor 0 64 128\n");
    // A new shelf with a line weight of its own: the room is not blamed for
    // the weight put back after it.
    const zotool::ToolResult added = runZodraw(
        {"diff", a,
         writeScratch(".xml", kitchen("    <graphics id='shelf' lineweight='18'><line start='0,200,0' end='50,200,0'/></graphics>\n"))});
    EXPECT_EQ(added.status, 1);
    EXPECT_EQ(added.out, "id 'shelf': 2 added\n  added: applyLineWeight 18\n  added: drawPolyline 2 0 200 0 50 200 0\n");

    // The sink moved along the filled counter, and the counter recoloured too.
    const std::string moved = changed(before, "center='200,35,0'", "center='300,35,0'");
    for (const std::string& after : {moved, changed(moved, "color='#806040'", "color='#608040'")}) {
        const std::string png = scratchPath(".png");
        ASSERT_EQ(runZodraw({"diff", "--image", png, "-w", "480", a, writeScratch(".xml", after)}).status, 1);
        const Picture picture(png);
        ASSERT_TRUE(picture.valid());
        double redX = 0, greenX = 0;
        long reds = 0, greens = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const zotool::Rgba p = picture.at(x, y);
                if (p.red == 0xE0 && p.green == 0 && p.blue == 0) redX += x, ++reds;
                if (p.red == 0 && p.green == 0xB0 && p.blue == 0) greenX += x, ++greens;
            }
        ASSERT_GT(reds, 20) << "the sink's old place";
        ASSERT_GT(greens, 20) << "the sink's new place";
        EXPECT_LT(redX / reds + 50, greenX / greens) << "red where it was, green further right where it went";
    }
}
