// zodraw trace prints exactly what the recording kit's trace() returns, for
// every combination of its options, from a file and from standard input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "testkit/recording_host.h"
#include "support/png_writer.h"
#include "zodraw/tool_runner.h"

namespace {

// Every kind of trace line that the options change: a line type (absent with
// entity traits), an image 5 pixels wide (widened in 3D views), an id with
// bytes that need escaping, and a cursor type.
std::string document() {
    // The image is one row of five noise pixels. Its width matters: OptionsChangeTheTrace expects
    // 5 in a plain trace and 8 with --3d, so a width that is already a power of two would not show
    // the widening.
    const pngfixture::Bytes file =
        pngfixture::writePng(pngfixture::PngImage::rgba(5, 1, pngfixture::noiseSamples(5, 1, PNG_COLOR_TYPE_RGBA, 8)));
    char* text = ZoEncodeBinaryToBase64(file.data(), file.size());
    const std::string image = text;
    delete[] text;
    // The id is a\b, a tab, then c. The tab is written as a character reference because an XML
    // parser turns a literal tab in an attribute into a space. The cursor name can hold a double
    // quote because the attributes are in single quotes.
    return "<drawable cursor='cross\"hair'>"
           "<graphics id='a\\b&#9;c' linetype='Dashed' color='#102030'>"
           "<line start='0,0,0' end='1.5,-2,0'/>"
           "<image position='1,2,3' uDir='1,0,0' vDir='0,1,0' srcWidth='5' srcHeight='1'>" +
           image + "</image></graphics></drawable>";
}

// The expected text is computed in this process from the same document, so the test compares the
// tool with the kit and pins no trace content itself. OptionsChangeTheTrace checks the content.
TEST(TraceCommand, PrintsTheKitsTraceForEveryOption) {
    const std::string text = document();
    const std::string path = zotool::writeScratch(".xml", text);
    // Each of the three low bits switches one option, so 0 to 7 covers all the combinations: 5
    // (binary 101) runs with --viewport and --entity-traits, 0 with no option.
    for (int combination = 0; combination < 8; ++combination) {
        zorecord::RecordingOptions options;
        std::vector<std::string> args = {"trace"};
        // The comma keeps the kit's option and the tool's flag under one condition. The two must
        // stay in step, or the traces would differ for a reason unrelated to the tool.
        if (combination & 1) options.viewport = true, args.push_back("--viewport");
        if (combination & 2) options.view3d = true, args.push_back("--3d");
        if (combination & 4) options.entityTraitsOnly = true, args.push_back("--entity-traits");
        SCOPED_TRACE(combination);

        // A new drawable in each round keeps state from an earlier combination out of the expected
        // trace.
        ZoGiXmlDrawStream drawable;
        drawable.setXmlString(text.c_str());
        const std::string expected = zorecord::trace(drawable, options);

        // The path goes into a copy, so that args still holds the options alone when "-" is added
        // to it below.
        std::vector<std::string> fromFile = args;
        fromFile.push_back(path);
        const zotool::ToolResult run = zotool::runZodraw(fromFile);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, expected);

        // With "-" the tool reads the document from standard input, which runZodraw redirects from
        // a scratch file holding text.
        args.push_back("-");
        EXPECT_EQ(zotool::runZodraw(args, text).out, expected);
    }
}

// The options reach the draw: without this the test above would pass with a
// tool that ignored them.
TEST(TraceCommand, OptionsChangeTheTrace) {
    const std::string text = document();
    const std::string plain = zotool::runZodraw({"trace", "-"}, text).out;
    // Comparing with npos using EXPECT_NE means the text must be present; the EXPECT_EQ at the end
    // means it must be absent.
    EXPECT_NE(plain.find("applyLineType 1\n"), std::string::npos) << plain;
    EXPECT_NE(plain.find("drawImage 5 1 "), std::string::npos) << plain;
    // Unescaped from C++, the trace reads "cross\"hair", then "a\\b\x09c": quote and backslash get
    // a backslash, the tab its hex code. Searching for both lines as one string also checks that
    // the id table follows the cursor directly.
    EXPECT_NE(plain.find("cursor \"cross\\\"hair\"\nid 1 \"a\\\\b\\x09c\"\n"), std::string::npos) << plain;
    EXPECT_NE(zotool::runZodraw({"trace", "--3d", "-"}, text).out.find("drawImage 8 1 "), std::string::npos);
    EXPECT_EQ(zotool::runZodraw({"trace", "--entity-traits", "-"}, text).out.find("applyLineType"),
              std::string::npos);
}

}  // namespace

// --format json: the same calls, cursor and table as the text, one object.
TEST(TraceCommand, JsonHoldsTheSameCallsCursorAndIds) {
    // 1e400 is beyond the range of a double and becomes infinity. JSON has no number for that, so
    // the expected output holds the string "inf".
    const std::string in = zotool::writeScratch(
        ".xml", "<drawable cursor='hand \"x\"'><graphics id='a\\b' color='#102030'>"
                "<line start='0,0,0' end='1e400,2.5,0'/></graphics></drawable>");
    const zotool::ToolResult text = zotool::runZodraw({"trace", in});
    const zotool::ToolResult json = zotool::runZodraw({"trace", "--format", "json", in});
    ASSERT_EQ(json.status, 0) << json.err;
    // The whole output is compared, so order counts too. Color #102030 appears as 16, 32, 48, and
    // marker 1 in the calls is the key to the entry in "ids".
    EXPECT_EQ(json.out,
              "{\"calls\": [\n"
              "  {\"call\": \"applyMarker\", \"args\": [1]},\n"
              "  {\"call\": \"applyColor\", \"args\": [16, 32, 48]},\n"
              "  {\"call\": \"drawPolyline\", \"args\": [2, 0, 0, 0, \"inf\", 2.5, 0]},\n"
              "  {\"call\": \"applyColor\", \"args\": [0, 0, 0]},\n"
              "  {\"call\": \"applyMarker\", \"args\": [0]}\n"
              "], \"cursor\": \"hand \\\"x\\\"\", \"ids\": [{\"marker\": 1, \"id\": \"a\\\\b\"}]}\n")
        << text.out;
    EXPECT_EQ(zotool::runZodraw({"trace", "--format", "xml", in}).status, 2);
}

// Counts and pixel sizes are integers in both forms, however large: a
// polyline of 100,000 points, an image 1,000,000 pixels wide (whose scale,
// a number like any coordinate, keeps the shortest form).
TEST(TraceCommand, CountsAndPixelSizesPrintAsIntegers) {
    constexpr int kPoints = 100000, kWide = 1000000;
    std::string points;
    for (int i = 0; i < kPoints; ++i) points += "<vertex>" + std::to_string(i) + ",0,0</vertex>";
    pngfixture::PngImage png = pngfixture::PngImage::grey(kWide, 1, {}, 1);
    // One sample for each pixel of the single row.
    png.samples.assign(kWide, 0);
    const pngfixture::Bytes file = pngfixture::writePng(png);
    char* base64 = ZoEncodeBinaryToBase64(file.data(), file.size());
    const std::string image = base64;
    ZoFreeBuffer(base64);
    const std::string in = zotool::writeScratch(
        ".xml", "<drawable><graphics><polyline><vertices>" + points + "</vertices></polyline>"
                "<image position='0,0,0' uDir='1,0,0' vDir='0,1,0' srcWidth='1000000' srcHeight='1'>" + image +
                "</image></graphics></drawable>");

    const zotool::ToolResult text = zotool::runZodraw({"trace", in});
    ASSERT_EQ(text.status, 0) << text.err;
    // rfind with position 0 matches only at the very start, so this is a prefix test. The failure
    // message is cut to 80 characters because the trace holds 100,000 points.
    EXPECT_EQ(text.out.rfind("drawPolyline 100000 0 0 0 1 0 0 ", 0), 0u) << text.out.substr(0, 80);
    EXPECT_NE(text.out.find(" 99999 0 0\n"), std::string::npos);
    // The same million appears in both forms: 1e+06 as a scale, 1000000 as a pixel width.
    EXPECT_NE(text.out.find("\npushScaleTransform2d 2 1e+06 1\ndrawImage 1000000 1 "), std::string::npos);

    const zotool::ToolResult json = zotool::runZodraw({"trace", "--format", "json", in});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("{\"call\": \"drawPolyline\", \"args\": [100000, 0, 0, 0, 1, 0, 0, "), std::string::npos);
    EXPECT_NE(json.out.find("{\"call\": \"drawImage\", \"args\": [1000000, 1, \""), std::string::npos);
    EXPECT_NE(json.out.find("{\"call\": \"pushScaleTransform2d\", \"args\": [2, 1e+06, 1]}"), std::string::npos);
    // A count printed like a coordinate would read 1e+05. The largest coordinate is 99999, so no
    // point brings in that form.
    EXPECT_EQ(text.out.find("e+05"), std::string::npos);
}

// zodraw diff: calls removed, added and changed, grouped by id; nothing and
// status 0 for documents that draw the same.
TEST(Diff, TellsWhatChangesByIdAndPicturesIt) {
    // From a to b, the line of 'door' grows from 10 to 12, 'gone' disappears, 'new' appears, and
    // the graphics without an id stays the same, so it must not be reported.
    const std::string a = zotool::writeScratch(
        ".xml", "<drawable><graphics id='door'><line start='0,0,0' end='10,0,0'/></graphics>"
                "<graphics id='gone'><circle center='5,5,0' radius='1'/></graphics>"
                "<graphics><line start='0,10,0' end='10,10,0'/></graphics></drawable>");
    const std::string b = zotool::writeScratch(
        ".xml", "<drawable><graphics id='door'><line start='0,0,0' end='12,0,0'/></graphics>"
                "<graphics><line start='0,10,0' end='10,10,0'/></graphics>"
                "<graphics id='new' color='#FF0000'><line start='0,5,0' end='1,5,0'/></graphics></drawable>");
    const zotool::ToolResult same = zotool::runZodraw({"diff", a, a});
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, "");
    const zotool::ToolResult text = zotool::runZodraw({"diff", a, b});
    // Status 1 means that the documents differ; 2 is kept for errors, as the last checks show.
    EXPECT_EQ(text.status, 1) << text.err;
    // 'new' counts two additions because its color is a call of its own beside the line.
    EXPECT_EQ(text.out,
              "id 'door': 1 changed\n"
              "  changed: drawPolyline 2 0 0 0 10 0 0 -> drawPolyline 2 0 0 0 12 0 0\n"
              "id 'gone': 1 removed\n"
              "  removed: drawCircle 5 5 0 1 0 0 1\n"
              "id 'new': 2 added\n"
              "  added: applyColor 255 0 0\n"
              "  added: drawPolyline 2 0 5 0 1 5 0\n");
    const zotool::ToolResult json = zotool::runZodraw({"diff", "--format", "json", a, b});
    EXPECT_EQ(json.status, 1);
    EXPECT_NE(json.out.find("{\"id\": \"door\", \"removed\": [], \"added\": [], \"changed\": [{\"from\": "
                            "\"drawPolyline 2 0 0 0 10 0 0\", \"to\": \"drawPolyline 2 0 0 0 12 0 0\"}]}"),
              std::string::npos)
        << json.out;
    EXPECT_EQ(json.out.rfind("{\"same\": false, ", 0), 0u) << json.out;

    // The picture: what only A draws red, only B green.
    const std::string png = zotool::scratchPath(".png");
    ASSERT_EQ(zotool::runZodraw({"diff", "--image", png, "-w", "200", a, b}).status, 1);
    const zotool::Picture picture(png);
    // Picture keeps a width of 0 when the PNG can't be read. Stopping here tells that apart from a
    // picture lacking the colors.
    ASSERT_TRUE(picture.valid());
    bool red = false, green = false;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const zotool::Rgba p = picture.at(x, y);
            // Thresholds rather than exact values let pixels count whose color is blended at a
            // line's edge.
            red = red || (p.red > 200 && p.green < 50);
            green = green || (p.green > 150 && p.red < 50);
        }
    EXPECT_TRUE(red);
    EXPECT_TRUE(green);
    EXPECT_EQ(zotool::runZodraw({"diff", a}).status, 2);
    // scratchPath only makes up a name and creates no file, so the second document doesn't exist.
    EXPECT_EQ(zotool::runZodraw({"diff", a, zotool::scratchPath(".missing")}).status, 2);
}
