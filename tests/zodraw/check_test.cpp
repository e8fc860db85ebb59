// zodraw check: the document read as the library reads it, judged against
// the RELAX NG schema through libxml2's validator, one line per problem as
// FILE:LINE: PATH (id 'ID'): message, or one JSON object per problem.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>

#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "support/png_writer.h"
#include "zodraw/tool_runner.h"

using zotool::runZodraw;
using zotool::writeScratch;

namespace {

// The encoder returns an array that unique_ptr frees with delete[]; the return statement copies
// its text, up to the terminating zero, into the string before that happens.
std::string base64(const pngfixture::Bytes& bytes) {
    std::unique_ptr<char[]> text(ZoEncodeBinaryToBase64(bytes.data(), bytes.size()));
    return text.get();
}

// A PNG of the given size whose samples are all 7, as Base64. The vector must hold three samples
// per pixel, so 4 x 2 pixels need 24. The cases use the size, which check compares with srcWidth
// and srcHeight.
std::string pngText(std::uint32_t width, std::uint32_t height) {
    return base64(pngfixture::writePng(pngfixture::PngImage::rgb(width, height, std::vector<std::uint16_t>(width * height * 3, 7))));
}

// Every element and attribute of the language, written as a careful author would.
std::string cleanDocument() {
    // Valid forms that are easy to reject by mistake are here: spaces after commas, an exponent in
    // a point, line breaks around a vertex, a matrix that starts with its zAxis, an empty
    // graphics. srcWidth and srcHeight have to match the pngText(3, 2) call, or the document is no
    // longer clean.
    return "<?xml version='1.0' encoding='UTF-8'?>\n"
           "<!-- all of the language -->\n"
           "<drawable cursor='select'>\n"
           "  <graphics id='a' color='#FF8000' linetype='Dash_Dot' lineweight='25' filled='false'>\n"
           "    <line start='0,0,0' end='1.5, -2, 1e3'/>\n"
           "    <polyline isClosed='true'>\n"
           "      <vertices>\n"
           "        <vertex>0,0,0</vertex>\n"
           "        <vertex>\n          10,0,0\n        </vertex>\n"
           "        <vertex>10,10,0</vertex>\n"
           "      </vertices>\n"
           "    </polyline>\n"
           "    <circle center='5,5,0' radius='2.5' normal='0,0,1'/>\n"
           "    <image position='1,1,0' srcWidth='3' srcHeight='2' uDir='1,0,0' vDir='0,1,0' xOffset='50' yOffset='50'>\n" +
           pngText(3, 2) +
           "</image>\n"
           "    <transform>\n"
           "      <matrix><zAxis>0,0,1</zAxis><origin>1,2,3</origin><xAxis>1,0,0</xAxis><yAxis>0,1,0</yAxis></matrix>\n"
           "      <graphics color='0x00FF00'><line start='0,0,0' end='1,1,0'/></graphics>\n"
           "    </transform>\n"
           "    <positionTransform type='WorldWithScreenOffset' offset='0,30,0'><graphics/></positionTransform>\n"
           "    <scaleTransform type='ViewportLocalOrigin' extents='2,2,1'><graphics/></scaleTransform>\n"
           "    <rotateTransform type='ZAxis' zAxis='0,0,1' angle='-0.5'><graphics/></rotateTransform>\n"
           "    <graphics lineweight='-3' linetype='Solid_6_Pixels_Blank_6_Pixels' filled='true'/>\n"
           "  </graphics>\n"
           "</drawable>\n";
}

// One line that check must print. line counts from 1 in the document, and fragment is a part of
// the message rather than the whole, so a case pins only the words it is about.
struct Expected {
    int line;
    const char* fragment;
};

// The lines of check's text output, each without the column that attribute
// problems carry (FILE:LINE:COLUMN: becomes FILE:LINE:); the columns have a
// test of their own.
std::vector<std::string> lines(const std::string& text) {
    // getline drops the line ends and gives nothing for an empty output, so a clean document
    // yields an empty list and size() is the number of problems.
    std::vector<std::string> out;
    std::istringstream in(text);
    // The lazy match stops at the first ':number:number: ', so only the location is touched:
    // '<stdin>:3:11: /drawable' becomes '<stdin>:3: /drawable'. A line without a column stays as
    // it is.
    static const std::regex column("^([^\n]*?:[0-9]+):[0-9]+: ");
    for (std::string line; std::getline(in, line);) out.push_back(std::regex_replace(line, column, "$1: "));
    return out;
}

}  // namespace

// Runs one document in three ways: as a file, as a file with --schema, and from standard input,
// where '-' replaces the file name and runZodraw's second argument is the text. Each has to give
// status 0.
TEST(Check, CleanDocumentPasses) {
    const std::string path = writeScratch(".xml", cleanDocument());
    zotool::ToolResult result = runZodraw({"check", path});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "");
    // The shipped schema file, given explicitly, is the same language.
    result = runZodraw({"check", "--schema", ZODRAW_SOURCE_DIR "/schema/zodraw.rng", path});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    result = runZodraw({"check", "-"}, cleanDocument());
    EXPECT_EQ(result.status, 0) << result.out << result.err;
}

// The examples must satisfy the schema as it stands, so a schema change that rejects something
// they use fails here and names the example.
TEST(Check, ExamplesPass) {
    for (const char* name : {"site_plan.xml", "dimensioned_part.xml"}) {
        const zotool::ToolResult result = runZodraw({"check", std::string(ZODRAW_SOURCE_DIR "/examples/") + name});
        EXPECT_EQ(result.status, 0) << name << "\n" << result.out << result.err;
    }
}

// Problems that concern the document as a whole. Each must be told once: an empty text or a wrong
// document element gives a single line, with no further complaints that merely follow from it.
TEST(Check, DocumentLevelProblems) {
    struct Case {
        const char* name;
        std::string document;
        int line;
        const char* fragment;
    };
    const Case cases[] = {
        {"not well-formed", "<drawable>\n<graphics>\n<line start='0,0,0' end='1,0,0'>\n</graphics>\n</drawable>\n", 4,
         "not well-formed XML"},
        {"empty", "", 1, "the document is empty; the library draws nothing"},
        {"only white space", "  \n\n", 1, "the document is empty; the library draws nothing"},
        {"another document element", "<!-- x -->\n<graphics/>\n", 2, "the document element is 'graphics', not 'drawable'"},
        {"namespace", "<drawable xmlns='urn:example'>\n<graphics/>\n</drawable>\n", 1, "namespace 'urn:example'"},
        {"attribute of drawable", "<drawable id='x'/>", 1, "unknown attribute 'id' ('drawable' takes cursor)"},
    };
    for (const Case& c : cases) {
        const zotool::ToolResult result = runZodraw({"check", "-"}, c.document);
        EXPECT_EQ(result.status, 1) << c.name;
        const std::vector<std::string> got = lines(result.out);
        ASSERT_EQ(got.size(), 1u) << c.name << "\n" << result.out;
        EXPECT_EQ(got[0].rfind("<stdin>:" + std::to_string(c.line) + ": ", 0), 0u) << c.name << ": " << got[0];
        EXPECT_NE(got[0].find(c.fragment), std::string::npos) << c.name << ": " << got[0];
    }
}

namespace {

// A UTF-8 text as UTF-16 or UTF-32 (little-endian, with a byte-order mark),
// for ASCII text only.
std::string wide(const std::string& ascii, int unitBytes) {
    // The lengths are given because the UTF-32 mark holds zero bytes, at which a string built from
    // the bare literal would end. unitBytes must be 2 or 4; any value but 2 gets the UTF-32 mark.
    std::string out = unitBytes == 2 ? std::string("\xFF\xFE", 2) : std::string("\xFF\xFE\0\0", 4);
    for (char c : ascii) {
        out += c;
        // Little-endian puts the character's own byte first and the zeros after it: '<' becomes 3C
        // 00 in UTF-16 and 3C 00 00 00 in UTF-32.
        out.append(static_cast<std::size_t>(unitBytes - 1), '\0');
    }
    return out;
}

std::string nested(int levels) {
    std::string text = "<drawable>\n";
    for (int i = 0; i < levels; ++i) text += "<graphics>";
    for (int i = 0; i < levels; ++i) text += "</graphics>";
    return text + "\n</drawable>\n";
}

}  // namespace

// What check reports for each fault, on which line, and what it says the
// library does with it: where its reading stops, what it reads from a
// rejected value, what it draws for bad image data. An empty list is a clean
// document. No message may pass on the validator's or parser's own wording,
// and none may stand at line 0.
TEST(Check, ReportsEachProblemOnItsLineWithWhatTheLibraryDoes) {
    struct Case {
        const char* name;
        std::string document;
        std::vector<Expected> expected;  // every line, in line order; on one line in any order
    };
    // This text is 33 characters long, which gives the offset in the stray zero byte case: 11 for
    // '<drawable>' and its line end, 11 for '<graphics>' and its own, then 34 for this and a line
    // end, 56 in all. Changing the text changes that number.
    const std::string line = "<line start='0,0,0' end='1,1,0'/>";
    // The UTF-16 and UTF-32 cases are this faultless document in another encoding, so the encoding
    // is the one thing to report. With zero bytes after its end it stays clean, as nothing of the
    // drawing comes after them.
    const std::string clean = "<drawable>\n<graphics>\n" + line + "\n</graphics>\n</drawable>\n";
    // The body starts on line 3: line 1 is <drawable>, line 2 <graphics>.
    auto inGraphics = [](const std::string& body) { return "<drawable>\n<graphics>\n" + body + "\n</graphics>\n</drawable>\n"; };
    // The 4 x 2 PNG is valid, so its text adds no problem of its own. With srcWidth 0 one line is
    // expected: a rejected side is not also told as a size mismatch. With srcWidth 5 the mismatch
    // itself is the problem.
    const std::string png = pngText(4, 2), png3x2 = pngText(3, 2);
    // The values the library is said to read follow from the texts. '#f00' is the hexadecimal
    // number F00, hence #000F00; '0x10' is 16; '1e400' is above the largest double, about 1.8e308,
    // hence infinity. An angle of -6.28 passes because a full turn is about 6.283; 90 does not.
    // The number of lines is compared too, so a second message about the same fault fails a case.
    const std::vector<Case> cases = {
        {"unknown element", inGraphics("<lien start='0,0,0' end='1,0,0'/>"), {{3, "unknown element 'lien' (did you mean 'line'?)"}}},
        {"misplaced element", inGraphics("\n<vertices><vertex>0,0,0</vertex></vertices>"), {{4, "'vertices' is not allowed inside 'graphics'"}}},
        {"element inside an empty one", inGraphics("<line start='0,0,0' end='1,0,0'>\n<graphics/></line>"), {{4, "not allowed inside 'line'"}}},
        {"unknown attribute", inGraphics("<line start='0,0,0' end='1,0,0' colour='#FF0000'/>"), {{3, "unknown attribute 'colour'"}}},
        {"missing attribute", inGraphics("<line start='0,0,0'/>"), {{3, "missing attribute 'end'"}}},
        {"point", inGraphics("<line start='0,0' end='1,0,0'/>"), {{3, "attribute 'start': '0,0' is not a point"}}},
        {"point with a space before a comma", inGraphics("<line start='0 ,0,0' end='1,0,0'/>"), {{3, "is not a point"}}},
        {"colour name", inGraphics("<graphics color='red'/>"), {{3, "attribute 'color': 'red' is not a colour"}}},
        {"three-digit colour", inGraphics("<graphics color='#f00'/>"), {{3, "is not a colour"}}},
        {"number", inGraphics("<circle center='0,0,0' radius='abc'/>"), {{3, "attribute 'radius': 'abc' is not a number"}}},
        {"integer", inGraphics("<graphics lineweight='1.5'/>"), {{3, "attribute 'lineweight': '1.5' is not a 32-bit integer"}}},
        {"image side", inGraphics("<image position='0,0,0' srcWidth='0' srcHeight='2' uDir='1,0,0' vDir='0,1,0'>" + png + "</image>"),
         {{3, "attribute 'srcWidth': '0' is not a pixel count"}}},
        {"keyword", inGraphics("<positionTransform type='world' offset='0,0,0'/>"), {{3, "'world' is not one of World, Viewport"}}},
        {"line-type name", inGraphics("<graphics linetype='dashed'/>"), {{3, "'dashed' is not a line-type name"}}},
        {"boolean", inGraphics("<graphics filled='True'/>"), {{3, "'True' is not true or false; the library reads it as false; did you mean 'true'?"}}},
        {"vertex text", inGraphics("<polyline><vertices>\n<vertex>0,0,0</vertex>\n<vertex>1,2</vertex>\n</vertices></polyline>"),
         {{5, "element 'vertex': '1,2' is not a point"}}},
        {"too few vertices", inGraphics("<polyline><vertices><vertex>0,0,0</vertex></vertices></polyline>"),
         {{3, "needs at least 2 'vertex' children, it has 1"}}},
        {"graphics before the matrix",
         inGraphics("<transform>\n<graphics/>\n<matrix><origin>0,0,0</origin><xAxis>1,0,0</xAxis><yAxis>0,1,0</yAxis>"
         "<zAxis>0,0,1</zAxis></matrix></transform>"),
         {{4, "'graphics' is out of place inside 'transform'"}}},
        {"incomplete matrix", inGraphics("<transform><matrix>\n<origin>0,0,0</origin><xAxis>1,0,0</xAxis><yAxis>0,1,0</yAxis></matrix></transform>"),
         {{3, "'matrix' lacks its 'zAxis' child"}}},
        {"stray text", inGraphics("<line start='0,0,0' end='1,0,0'/>\n\n  stray words\n"), {{5, "text 'stray words' has no place here"}}},
        {"PNG of another size", inGraphics("<image position='0,0,0' srcWidth='5' srcHeight='2' uDir='1,0,0' vDir='0,1,0'>\n" + png + "</image>"),
         {{3, "the PNG is 4 x 2 pixels, but srcWidth and srcHeight say 5 x 2"}}},
        {"several at once, nested",
         inGraphics("<graphics color='blue'>\n"
         "  <line start='0,0,0' end='1,0'/>\n"
         "  <graphics linetype='Dashed' filled='yes'>\n"
         "    <circle center='0,0,0'/>\n"
         "    <rotateTransform type='ZAxis' angle='90deg'><graphics><lien/></graphics></rotateTransform>\n"
         "  </graphics>\n"
         "</graphics>"),
         {{3, "attribute 'color': 'blue'"},
          {4, "attribute 'end': '1,0'"},
          {5, "attribute 'filled': 'yes'"},
          {6, "missing attribute 'radius'"},
          {7, "attribute 'angle': '90deg'"},
          {7, "unknown element 'lien'"}}},
        {"declared entity",
         "<?xml version='1.0'?>\n<!DOCTYPE drawable [ <!ENTITY red '#FF0000'> ]>\n<drawable>\n<graphics color='&red;'>\n" + line +
             "\n</graphics>\n</drawable>\n", {{4, "the entity reference '&red;' ends the drawing here"}}},
        {"UTF-16", wide(clean, 2), {{1, "the file is in UTF-16 (little-endian); the library reads the text only up to its "
                                      "first zero byte and draws nothing; save it as UTF-8"}}},
        {"UTF-32", wide(clean, 4), {{1, "UTF-32 (little-endian)"}}},
        {"stray zero byte", "<drawable>\n<graphics>\n" + line + "\n" + std::string(1, '\0') + line + "\n</graphics>\n</drawable>\n", {{4, "a zero byte at offset 56: the library reads the text only up to it and draws only what comes before"}}},
        {"zero bytes after the document", clean + std::string(3, '\0'), {}},
        {"nesting past the parser's depth", nested(300), {{2, "elements nest more than 256 levels deep here; the library's parser stops at that depth, and the drawing ends here"}}},
        {"nesting just within it", nested(250), {}},
        {"number out of range", inGraphics("<circle center='0,0,0' radius='1e400'/>"), {{3, "warning: element 'circle': attribute 'radius': '1e400' is beyond what a 64-bit number holds; the library reads it as "
         "infinity"}}},
        {"point out of range", inGraphics("<line start='0,-1e999,0' end='1,1,0'/>"), {{3, "the library reads it as 0,-infinity,0"}}},
        {"vertex out of range", inGraphics("<polyline><vertices><vertex>0,0,0</vertex>\n<vertex>1e400,0,0</vertex></vertices></polyline>"), {{4, "element 'vertex': '1e400,0,0' is beyond what a 64-bit number holds; the library reads it as infinity,0,0"}}},
        {"nan", inGraphics("<line start='nan,0,0' end='1,1,0'/>"), {{3, "is not a point: three numbers separated by commas, such as "
                                                                     "1.5,-2,0; the library reads it as NaN,0,0"}}},
        {"inf", inGraphics("<rotateTransform type='ZAxis' angle='inf'/>"), {{3, "'inf' is not a number, such as 2.5 or -1e3; the "
                                                                            "library reads it as infinity"}}},
        {"short colour", inGraphics("<graphics color='#f00'/>"), {{3, "'#f00' is not a colour: # or 0x and six hexadecimal digits, "
                                                                   "such as #FF8000; the library reads it as #000F00"}}},
        {"hexadecimal in a point", inGraphics("<line start='0x10,0,0' end='1,1,0'/>"), {{3, "the library reads it as 16,0,0"}}},
        {"fraction as line weight", inGraphics("<graphics lineweight='25.7'/>"), {{3, "the library reads it as 25"}}},
        {"point with a tail", inGraphics("<line start='1,2,3x' end='1,1,0'/>"), {{3, "the library reads it as 1,2,3"}}},
        {"line-type name in lower case", inGraphics("<graphics linetype='dotted'/>"), {{3, "the library reads it as LineTypeSolid; did you mean 'Dotted'?"}}},
        {"unreadable point", inGraphics("<line start='a,b,c' end='1,1,0'/>"), {{3, "the library cannot read it"}}},
        {"angle in degrees", inGraphics("<rotateTransform type='ZAxis' angle='90'/>"), {{3, "warning: element 'rotateTransform': attribute 'angle': '90' is more than a full turn; angles are in radians, and the "
         "library turns by 90 radians"}}},
        {"angle of one turn", inGraphics("<rotateTransform type='ZAxis' angle='-6.28'/>"), {}},
        {"text that is not Base64",
         inGraphics("<image position='0,0,0' srcWidth='3' srcHeight='2' uDir='1,0,0' vDir='0,1,0'>not Base64!</image>"), {{3, "element 'image': 'not Base64!' is not Base64 text; the library draws an opaque black image of 3 x 2 pixels"}}},
        {"Base64 that is not a PNG",
         inGraphics("<image position='0,0,0' srcWidth='3' srcHeight='2' uDir='1,0,0' vDir='0,1,0'>AAAA</image>"), {{3, "its text is not a PNG file; the library draws an opaque black image of 3 x 2 pixels"}}},
        {"matrix component twice",
         inGraphics("<transform><matrix><origin>0,0,0</origin><xAxis>1,0,0</xAxis><yAxis>0,1,0</yAxis><zAxis>0,0,1</zAxis>\n"
                    "<origin>1,1,1</origin></matrix></transform>"), {{4, "element 'origin' is out of place inside 'matrix' (wrong order, or once too often)$"}}},
        {"rotateTransform without type", inGraphics("<rotateTransform angle='1'><graphics/></rotateTransform>"), {{3, "element 'rotateTransform': missing attribute 'type' (one of World, Screen, ZAxis)"}}},
        {"positionTransform without offset", inGraphics("<positionTransform type='World'><graphics/></positionTransform>"), {{3, "element 'positionTransform': missing attribute 'offset'"}}},
        {"positionTransform without type", inGraphics("<positionTransform offset='0,0,0'><graphics/></positionTransform>"), {{3, "element 'positionTransform': missing attribute 'type'"}}},
        {"scaleTransform without extents", inGraphics("<scaleTransform type='World'><graphics/></scaleTransform>"), {{3, "element 'scaleTransform': missing attribute 'extents'"}}},
        {"scaleTransform without type", inGraphics("<scaleTransform extents='1,1,1'/>"), {{3, "element 'scaleTransform': missing attribute 'type'"}}},
        {"rotateTransform of a wrong type", inGraphics("<rotateTransform type='Viewport'><graphics/></rotateTransform>"), {{3, "element 'rotateTransform': attribute 'type': 'Viewport' is not one of World, Screen, ZAxis"}}},
        {"positionTransform of a wrong type", inGraphics("<positionTransform type='ViewportLocalOrigin' offset='0,0,0'>\n<graphics/>"
                                                         "</positionTransform>"), {{3, "attribute 'type': 'ViewportLocalOrigin' is not one of World, Viewport, Screen, ScreenLocalOrigin, "
            "WorldWithScreenOffset"}}},
        {"scaleTransform of a wrong type", inGraphics("<scaleTransform type='WorldWithScreenOffset' extents='1,1,1'><graphics/>"
                                                      "</scaleTransform>"), {{3, "'WorldWithScreenOffset' is not one of World, Viewport, Screen, ViewportLocalOrigin, ScreenLocalOrigin"}}},
        // What follows, from the library's own dispatch.
        {"unreadable colour", inGraphics("<graphics color='red'><line start='0,0,0' end='1,1,0'/></graphics>"),
         {{3, "the library cannot read it and draws 'graphics' as if the attribute were not there: the colour in force "
              "stays$"}}},
        {"transform without its matrix", inGraphics("<transform>\n<graphics><line start='0,0,0' end='1,1,0'/></graphics>"
                                                    "</transform>"),
         {{3, "element 'transform' lacks its 'matrix' child; without it the library draws nothing of 'transform' or of "
              "anything inside it$"}}},
        {"two-number extents", inGraphics("<scaleTransform type='World' extents='2,2'><graphics>" + line +
                                          "</graphics></scaleTransform>"),
         {{3, "the library cannot read it, so it draws nothing of 'scaleTransform' or of anything inside it$"}}},
        {"rotateTransform without type, drawing", inGraphics("<rotateTransform angle='1'><graphics>" + line +
                                                             "</graphics></rotateTransform>"),
         {{3, "missing attribute 'type' (one of World, Screen, ZAxis); without it the library draws nothing of "
              "'rotateTransform' or of anything inside it$"}}},
        {"line without its end", inGraphics("<line start='0,0,0'/>"), {{3, "; without it the library draws nothing of 'line'$"}}},
        {"the second of two vertices", inGraphics("<polyline><vertices><vertex>0,0,0</vertex><vertex>a,b</vertex>"
                                                  "</vertices></polyline>"),
         {{3, "the library cannot read it, so it draws nothing of the 'polyline' it belongs to$"}}},
        {"one of three vertices", inGraphics("<polyline><vertices><vertex>0,0,0</vertex><vertex>a,b</vertex>"
                                             "<vertex>1,1,0</vertex></vertices></polyline>"),
         {{3, "the library cannot read it, so it leaves 'vertex' out, as if it were not written$"}}},
        {"matrix without its zAxis", inGraphics("<transform><matrix><origin>0,0,0</origin><xAxis>1,0,0</xAxis>"
                                                "<yAxis>0,1,0</yAxis></matrix><graphics>" + line + "</graphics></transform>"),
         {{3, "lacks its 'zAxis' child; without it the library draws nothing of the 'transform' it belongs to, or of the graphics inside it$"}}},
        {"'<' in an attribute value: the broken tag's rest is no text of its own",
         "<drawable><graphics a=\"<\"/></drawable>", {{1, "not well-formed XML: a '<' inside an attribute value"}}},
        {"end tag of another element", inGraphics("<line start='0,0,0' end='1,1,0'>"),
         {{4, "not well-formed XML: element 'line' (opened on line 3) is closed by '</graphics>'"}}},
        {"bare ampersand", inGraphics("<graphics color='&'/>"),
         {{3, "a '&' that starts no entity reference in the start tag of 'graphics'; write it as '&amp;'"}}},
        {"attribute twice", inGraphics("<graphics color='#FF0000' color='#00FF00'/>"),
         {{3, "attribute 'color' is written twice in the start tag of 'graphics'"}}},
        {"zero radius", inGraphics("<circle center='0,0,0' radius='0'/>"),
         {{3, "warning: element 'circle': attribute 'radius': '0' is not above zero; the library hands the host a "
              "circle of radius 0, and nothing is drawn$"}}},
        {"negative radius", inGraphics("<circle center='0,0,0' radius='-1.5'/>"), {{3, "circle of radius -1.5"}}},
        {"positive radius", inGraphics("<circle center='0,0,0' radius='1e-9'/>"), {}},
        {"empty id", inGraphics("<graphics id=''/>"), {{3, "warning: element 'graphics': attribute 'id' is empty"}}},
        {"id twice", inGraphics("<graphics id='a'/>\n<graphics id='b'/>\n<graphics id='a'/>"),
         {{5, "'a' is also the id of an element on line 3; a pick cannot tell the two apart"}}},
    };
    for (const Case& c : cases) {
        const std::string path = writeScratch(".xml", c.document);
        const zotool::ToolResult result = runZodraw({"check", path});
        // A warning counts as much as an error for the status: the zero radius case expects just a
        // warning and still 1.
        EXPECT_EQ(result.status, c.expected.empty() ? 0 : 1) << c.name << "\n" << result.out << result.err;
        const std::vector<std::string> got = lines(result.out);
        // The count makes the matching below complete: with as many lines as expectations, and
        // each line used at most once, no unexpected line can be left over.
        ASSERT_EQ(got.size(), c.expected.size()) << c.name << "\n" << result.out;
        std::vector<bool> used(got.size(), false);
        for (const Expected& e : c.expected) {
            const std::string prefix = path + ":" + std::to_string(e.line) + ": ";
            // A fragment ending in '$' ends the message.
            std::string fragment = e.fragment;
            // back() needs at least one character, so no case may have an empty fragment. The '$'
            // is taken off before the search, as it is not part of the message.
            const bool atEnd = fragment.back() == '$';
            if (atEnd) fragment.pop_back();
            bool found = false;
            for (std::size_t i = 0; i < got.size() && !found; ++i) {
                // find gives the first place only, so a fragment that has to end the message must
                // not also occur earlier in it.
                const std::size_t at = got[i].find(fragment);
                if (!used[i] && got[i].rfind(prefix, 0) == 0 && at != std::string::npos &&
                    (!atEnd || at + fragment.size() == got[i].size()))
                    used[i] = found = true;
            }
            EXPECT_TRUE(found) << c.name << ": no line " << prefix << "..." << e.fragment << " in\n" << result.out;
        }
        for (const std::string& l : got) {
            // The search minds case, and that matters for 'Element ': the capital is the
            // validator's, while check's own messages write 'element'.
            for (const char* raw : {"failed to", "XML_PARSE_HUGE", "Element ", "Expecting", "Did not expect", "xmlParse",
                                    "Opening and ending", "Unescaped", "redefined"})
                EXPECT_EQ(l.find(raw), std::string::npos) << c.name << ": validator's words in " << l;
            EXPECT_EQ(l.find(path + ":0:"), std::string::npos) << c.name << ": " << l;
        }
    }
}

// A whole document on one line, as host-side code writes it: each message
// says which element it means, and they come in document order.
TEST(Check, OneLineDocumentPathsAndOrder) {
    const std::string document =
        "<drawable><graphics id='a'><line start='0,0' end='1,1,0'/><graphics color='red'>"
        "<polyline><vertices><vertex>0,0,0</vertex><vertex>1,2</vertex></vertices></polyline></graphics>"
        "<circle center='0,0,0'/></graphics><graphics><graphics id='b'/><graphics><lien/></graphics>"
        "<line start='0,0,0' end='x'/></graphics></drawable>";
    const zotool::ToolResult result = runZodraw({"check", "-"}, document);
    EXPECT_EQ(result.status, 1);
    // The id is the element's own or that of the nearest enclosing element that has one: the inner
    // graphics has none and is told with 'a'. A sibling's id does not count, so 'b' is absent from
    // the last two problems.
    const std::vector<std::string> expected = {
        "<stdin>:1: /drawable/graphics[1]/line[1] (id 'a'): element 'line': attribute 'start': '0,0' is not a point",
        "<stdin>:1: /drawable/graphics[1]/graphics[1] (id 'a'): element 'graphics': attribute 'color': 'red' is not a colour",
        "<stdin>:1: /drawable/graphics[1]/graphics[1]/polyline[1]/vertices[1]/vertex[2] (id 'a'): element 'vertex': '1,2'",
        "<stdin>:1: /drawable/graphics[1]/circle[1] (id 'a'): element 'circle': missing attribute 'radius'",
        "<stdin>:1: /drawable/graphics[2]/graphics[2]/lien[1]: unknown element 'lien'",
        "<stdin>:1: /drawable/graphics[2]/line[1]: element 'line': attribute 'end': 'x' is not a point",
    };
    const std::vector<std::string> got = lines(result.out);
    ASSERT_EQ(got.size(), expected.size()) << result.out;
    // Each expected text is only the beginning of its line; the advice and the consequences after
    // it are left open here.
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].rfind(expected[i], 0), 0u) << got[i];
}

// A problem in an attribute is told at the attribute's own line and the
// column where its value starts, in a start tag over several lines too.
TEST(Check, AttributeProblemsSayTheirOwnLineAndColumn) {
    // Columns count from 1, and the value starts after the opening quote. On the third line three
    // spaces, 'color', '=' and the quote take ten columns, so the value is at 11; 'lineweight' is
    // five letters longer, hence 16.
    const std::string document = "<drawable>\n<graphics id='a'\n   color='red'\n   lineweight='x'>\n"
                                 "<line start='0,0' end='1,1,0'/></graphics>\n</drawable>\n";
    const zotool::ToolResult result = runZodraw({"check", "-"}, document);
    std::vector<std::string> got;
    std::istringstream in(result.out);
    // Cutting at the first space leaves just FILE:LINE:COLUMN:. lines() would not do here, as it
    // removes the column.
    for (std::string line; std::getline(in, line);) got.push_back(line.substr(0, line.find(' ')));
    EXPECT_EQ(got, (std::vector<std::string>{"<stdin>:3:11:", "<stdin>:4:16:", "<stdin>:5:14:"})) << result.out;
    // An element's own problems are told where its start tag begins.
    EXPECT_EQ(runZodraw({"check", "-"}, "<drawable>\n  <lien/>\n</drawable>\n").out.rfind("<stdin>:2:3: /", 0), 0u);
    EXPECT_EQ(runZodraw({"check", "-"}, "<drawable>\n<graphics>\n  <line\n    start='0,0,0'/></graphics>\n</drawable>\n")
                  .out.rfind("<stdin>:3:3: /drawable/graphics[1]/line[1]: element 'line': missing attribute 'end'", 0),
              0u);
}

TEST(Check, JsonOutput) {
    // The id holds double quotes, which the output has to escape, and it sits on the outer
    // graphics, so the inner one's problem carries an inherited id.
    const std::string document = "<drawable>\n<graphics id='say \"hi\"'>\n<graphics color='#f00'/>\n</graphics>\n</drawable>\n";
    const zotool::ToolResult result = runZodraw({"check", "--format", "json", "-"}, document);
    EXPECT_EQ(result.status, 1);
    // The whole output is compared, so the order of the keys and the single line per object are
    // fixed as well. The column is 18 because '<graphics color=' takes 16 characters and the quote
    // one more.
    EXPECT_EQ(result.out,
              "{\"file\":\"<stdin>\",\"line\":3,\"column\":18,\"path\":\"/drawable/graphics[1]/graphics[1]\",\"id\":\"say \\\"hi\\\"\","
              "\"element\":\"graphics\",\"attribute\":\"color\",\"value\":\"#f00\",\"reads\":\"#000F00\",\"severity\":\"error\","
              "\"message\":\"element 'graphics': attribute 'color': '#f00' is not a colour: # or 0x and six hexadecimal digits, "
              "such as #FF8000; the library reads it as #000F00\"}\n");
    // A problem of the reading has no element, attribute or value.
    const zotool::ToolResult stop = runZodraw({"check", "--format=json", "-"}, "<drawable>\n<graphics>\n</drawable>\n");
    // Fields that do not apply are null rather than left out, so a program reading the output
    // finds the same keys in both kinds of object. Only the beginning of the object is compared.
    EXPECT_EQ(stop.status, 1);
    // It is told where the parser stopped: after '</drawable'.
    EXPECT_EQ(stop.out.rfind("{\"file\":\"<stdin>\",\"line\":3,\"column\":12,\"path\":\"/drawable/graphics[1]\",\"id\":null,\"element\":null,"
                             "\"attribute\":null,\"value\":null,\"reads\":null,\"severity\":\"error\",\"message\":\"not well-formed XML",
                             0),
              0u)
        << stop.out;
}

TEST(Check, SeveralFilesAndMaxProblems) {
    const std::string clean = writeScratch(".xml", cleanDocument());
    const std::string faulty =
        writeScratch(".xml", "<drawable>\n<graphics color='red'/>\n<graphics lineweight='x'/>\n<graphics filled='1'/>\n</drawable>\n");
    zotool::ToolResult result = runZodraw({"check", clean, faulty, clean});
    EXPECT_EQ(result.status, 1);
    std::vector<std::string> got = lines(result.out);
    ASSERT_EQ(got.size(), 3u) << result.out;
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].rfind(faulty + ":" + std::to_string(i + 2) + ": ", 0), 0u) << got[i];

    result = runZodraw({"check", clean, clean});
    EXPECT_EQ(result.status, 0) << result.out;

    // A file that cannot be read is an error of its own; the others are still checked.
    result = runZodraw({"check", clean, ZODRAW_SOURCE_DIR "/no-such-file.xml", faulty});
    // 2 wins over the 1 that the faulty file alone would give. That file comes after the
    // unreadable one, so its three lines below show that the run went on.
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("no-such-file.xml"), std::string::npos) << result.err;
    EXPECT_EQ(lines(result.out).size(), 3u) << result.out;

    // --max-problems counts across files and stops there.
    result = runZodraw({"check", "--max-problems", "4", faulty, faulty});
    EXPECT_EQ(result.status, 1);
    got = lines(result.out);
    ASSERT_EQ(got.size(), 4u) << result.out;
    EXPECT_EQ(got[3].rfind(faulty + ":2: ", 0), 0u) << got[3];
    EXPECT_NE(result.err.find("stopped after 4 problems"), std::string::npos) << result.err;

    // Zero is wrong usage like a word or a negative number, not a way to ask for no limit. The
    // file is the clean one, so the 2 comes from the option.
    for (const char* bad : {"0", "x", "-1"})
        EXPECT_EQ(runZodraw({"check", "--max-problems", bad, clean}).status, 2) << bad;
    EXPECT_EQ(runZodraw({"check", "--format", "xml", clean}).status, 2);
}

// Against another schema, messages say what that schema rejects and nothing
// of what the library would do.
TEST(Check, AnotherSchemaMakesNoClaimsForTheLibrary) {
    // A smaller language under the same element names: graphics may take a color, red or blue
    // only, and line takes start with any text. The circle element and the end attribute of line,
    // both part of the library's own language, are not declared and become faults.
    const std::string schema = writeScratch(
        ".rng",
        "<grammar xmlns='http://relaxng.org/ns/structure/1.0'>\n"
        "  <start><element name='drawable'><zeroOrMore><element name='graphics'>\n"
        "    <optional><attribute name='color'><choice><value>red</value><value>blue</value></choice></attribute></optional>\n"
        "    <zeroOrMore><element name='line'><attribute name='start'><text/></attribute><empty/></element></zeroOrMore>\n"
        "  </element></zeroOrMore></element></start>\n"
        "</grammar>\n");
    const std::string document = writeScratch(
        ".xml", "<drawable>\n<graphics color='#f00'>\n<line start='x' end='1,1,0'/>\n<circle/>\n</graphics>\n</drawable>\n");
    const zotool::ToolResult result = runZodraw({"check", "--schema", schema, document});
    EXPECT_EQ(result.status, 1);
    const std::vector<std::string> got = lines(result.out);
    // Three and not four: start='x' is no point, but this schema takes any text there.
    ASSERT_EQ(got.size(), 3u) << result.out;
    EXPECT_NE(got[0].find("attribute 'color': '#f00' is not one of red, blue"), std::string::npos) << got[0];
    EXPECT_NE(got[1].find("unknown attribute 'end' ('line' takes start)"), std::string::npos) << got[1];
    EXPECT_NE(got[2].find("unknown element 'circle'"), std::string::npos) << got[2];
    // Claims about consequences name 'the library', so the word's absence shows that none was
    // made. With the library's own schema '#f00' would bring 'the library reads it as #000F00'.
    EXPECT_EQ(result.out.find("library"), std::string::npos) << result.out;

    // A value the schema accepts is the schema's business alone.
    const std::string clean = writeScratch(".xml", "<drawable><graphics color='red'><line start='1e400'/></graphics></drawable>");
    EXPECT_EQ(runZodraw({"check", "--schema", schema, clean}).status, 0);
}

// A PNG cut short still draws: the library decodes the rows it can and
// draws the rest as opaque black. check says how many rows, and the
// library's own drawing (trace's checksum of the pixels) agrees; encode-image
// refuses such a file.
TEST(Check, PngCutShortIsToldWithTheRowsTheLibraryDraws) {
    const pngfixture::PngImage image = pngfixture::PngImage::rgb(
        16, 32, pngfixture::noiseSamples(16, 32, PNG_COLOR_TYPE_RGB, 8));
    const pngfixture::Bytes whole = pngfixture::writePng(image);
    // Half the file has to end inside the pixel data, so that some rows decode and some do not.
    // The checks on rows below fail if another image no longer gives that.
    const pngfixture::Bytes cut = pngfixture::truncated(whole, whole.size() / 2);
    const std::string document = "<drawable><graphics><image position='0,0,0' srcWidth='16' srcHeight='32' "
                                 "uDir='1,0,0' vDir='0,1,0'>" + base64(cut) + "</image></graphics></drawable>";
    const zotool::ToolResult checked = runZodraw({"check", "-"}, document);
    EXPECT_EQ(checked.status, 1);
    const std::string told = "the PNG data is cut short or damaged; the library draws its first ";
    const std::size_t at = checked.out.find(told);
    // ASSERT, because without a match the pointer arithmetic in the next statement would go
    // outside the text.
    ASSERT_NE(at, std::string::npos) << checked.out;
    // atoi stops at the space before 'of 32 rows' and gives 0 if no number stands there, which the
    // test for more than zero catches.
    const int rows = std::atoi(checked.out.c_str() + at + told.size());
    EXPECT_NE(checked.out.find(" of 32 rows, and the rest as opaque black"), std::string::npos) << checked.out;
    // With 0 or 32 rows the comparison below would no longer be about a picture that is part
    // decoded and part black.
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, 32);

    // The picture the library should draw: the full image, with opaque black from the first
    // missing row on. A row is 16 pixels of 4 bytes, so with 10 rows the loop would start at byte
    // 640 of 2048.
    pngfixture::Bytes drawn = pngfixture::expectedBgra(image);
    // Blue, green and red become 0 but alpha 255; filling with zeros alone would make the rows
    // transparent and change the checksum.
    for (std::size_t i = static_cast<std::size_t>(rows) * 16 * 4; i < drawn.size(); i += 4)
        drawn[i] = drawn[i + 1] = drawn[i + 2] = 0, drawn[i + 3] = 255;
    char crc[16];
    // crc32 gives a 32-bit value in an unsigned long, so eight digits and the terminating zero fit
    // the buffer. The padding and the small letters have to match what trace prints.
    std::snprintf(crc, sizeof crc, "%08lx", crc32(0L, drawn.data(), static_cast<uInt>(drawn.size())));
    const zotool::ToolResult traced = runZodraw({"trace", "-"}, document);
    // The checksum ties the two commands together: it agrees only if the number of rows that check
    // told is the number that trace drew, with the same pixels.
    EXPECT_NE(traced.out.find("drawImage 16 32 " + std::string(crc) + " "), std::string::npos) << traced.out;

    // encode-image takes the whole file and refuses the cut one.
    const std::string wholeFile = writeScratch(".png", std::string(whole.begin(), whole.end()));
    const std::string cutFile = writeScratch(".png", std::string(cut.begin(), cut.end()));
    EXPECT_EQ(runZodraw({"encode-image", wholeFile}).status, 0);
    const zotool::ToolResult refused = runZodraw({"encode-image", cutFile});
    EXPECT_EQ(refused.status, 2);
    // The row count is the one read from check's message, so both commands have to arrive at the
    // same number.
    EXPECT_NE(refused.err.find("is cut short or damaged: only " + std::to_string(rows) + " of its 32 rows decode"),
              std::string::npos) << refused.err;
    EXPECT_EQ(refused.out, "");
}

// A summary line on standard error ends every run; -q prints nothing and
// only sets the status.
TEST(Check, SummaryLineAndQuiet) {
    const std::string clean = writeScratch(".xml", cleanDocument());
    // Two errors and a warning: the colour, the circle directly inside drawable, and the angle of
    // 90 radians. The circle also lacks its center and radius, yet it counts once, as an element
    // out of place.
    const std::string faulty = writeScratch(".xml", "<drawable>\n<graphics color='red'/>\n<circle/>\n"
                                                    "<graphics><rotateTransform type='ZAxis' angle='90'/></graphics>\n</drawable>\n");
    zotool::ToolResult result = runZodraw({"check", clean, faulty});
    EXPECT_EQ(result.status, 1);
    // The warning is part of the 3, not added to it. The line is compared whole, so the plurals
    // are fixed too: a single file reads '1 file' below.
    EXPECT_EQ(result.err, "zodraw: check: 2 files, 3 problems (1 warning)\n");
    result = runZodraw({"check", clean});
    EXPECT_EQ(result.err, "zodraw: check: 1 file, no problems\n");
    // Both spellings have to silence the summary as well as the problems, while the status stays 1
    // with a faulty file and 0 with a clean one.
    for (const std::string quiet : {"-q", "--quiet"}) {
        result = runZodraw({"check", quiet, clean, faulty});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(runZodraw({"check", quiet, clean}).status, 0);
    }
    // An unreadable file is still told, and still an error.
    result = runZodraw({"check", "-q", clean, ZODRAW_SOURCE_DIR "/no-such-file.xml"});
    // Quiet covers what check finds in the documents, not a failure to read one; the clean file
    // before it does not lower the status either.
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("cannot read"), std::string::npos);
}
