// zodraw check: the RELAX NG schema through libxml2's validator, one line
// per problem as FILE:LINE: message.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "support/png_writer.h"
#include "zodraw/tool_runner.h"

using zotool::runZodraw;
using zotool::writeScratch;

namespace {

std::string base64(const pngfixture::Bytes& bytes) {
    std::unique_ptr<char[]> text(ZoEncodeBinaryToBase64(bytes.data(), bytes.size()));
    return text.get();
}

std::string pngText(std::uint32_t width, std::uint32_t height) {
    return base64(pngfixture::writePng(pngfixture::PngImage::rgb(width, height, std::vector<std::uint16_t>(width * height * 3, 7))));
}

// Every element and attribute of the language, written as a careful author would.
std::string cleanDocument() {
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

struct Expected {
    int line;
    const char* fragment;
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

}  // namespace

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

TEST(Check, ExamplesPass) {
    for (const char* name : {"site_plan.xml", "dimensioned_part.xml"}) {
        const zotool::ToolResult result = runZodraw({"check", std::string(ZODRAW_SOURCE_DIR "/examples/") + name});
        EXPECT_EQ(result.status, 0) << name << "\n" << result.out << result.err;
    }
}

TEST(Check, FaultyDocumentsReportEachProblemOnItsLine) {
    struct Case {
        const char* name;
        std::string body;  // lines 3 and on; line 1 is <drawable>, line 2 <graphics>
        std::vector<Expected> expected;
    };
    const std::string png = pngText(4, 2);
    const std::vector<Case> cases = {
        {"unknown element", "<lien start='0,0,0' end='1,0,0'/>", {{3, "unknown element 'lien' (did you mean 'line'?)"}}},
        {"misplaced element", "\n<vertices><vertex>0,0,0</vertex></vertices>", {{4, "'vertices' is not allowed inside 'graphics'"}}},
        {"element inside an empty one", "<line start='0,0,0' end='1,0,0'>\n<graphics/></line>", {{4, "not allowed inside 'line'"}}},
        {"unknown attribute", "<line start='0,0,0' end='1,0,0' colour='#FF0000'/>", {{3, "unknown attribute 'colour'"}}},
        {"missing attribute", "<line start='0,0,0'/>", {{3, "missing attribute 'end'"}}},
        {"point", "<line start='0,0' end='1,0,0'/>", {{3, "attribute 'start': '0,0' is not a point"}}},
        {"point with a space before a comma", "<line start='0 ,0,0' end='1,0,0'/>", {{3, "is not a point"}}},
        {"colour name", "<graphics color='red'/>", {{3, "attribute 'color': 'red' is not a colour"}}},
        {"three-digit colour", "<graphics color='#f00'/>", {{3, "is not a colour"}}},
        {"number", "<circle center='0,0,0' radius='abc'/>", {{3, "attribute 'radius': 'abc' is not a number"}}},
        {"integer", "<graphics lineweight='1.5'/>", {{3, "attribute 'lineweight': '1.5' is not a 32-bit integer"}}},
        {"image side", "<image position='0,0,0' srcWidth='0' srcHeight='2' uDir='1,0,0' vDir='0,1,0'>" + png + "</image>",
         {{3, "attribute 'srcWidth': '0' is not a pixel count"}}},
        {"keyword", "<positionTransform type='world' offset='0,0,0'/>", {{3, "'world' is not one of World, Viewport"}}},
        {"line-type name", "<graphics linetype='dashed'/>", {{3, "'dashed' is not a line-type name"}}},
        {"boolean", "<graphics filled='True'/>", {{3, "'True' is not true or false; did you mean 'true'?"}}},
        {"vertex text", "<polyline><vertices>\n<vertex>0,0,0</vertex>\n<vertex>1,2</vertex>\n</vertices></polyline>",
         {{5, "element 'vertex': '1,2' is not a point"}}},
        {"too few vertices", "<polyline><vertices><vertex>0,0,0</vertex></vertices></polyline>",
         {{3, "needs at least 2 'vertex' children, it has 1"}}},
        {"graphics before the matrix",
         "<transform>\n<graphics/>\n<matrix><origin>0,0,0</origin><xAxis>1,0,0</xAxis><yAxis>0,1,0</yAxis>"
         "<zAxis>0,0,1</zAxis></matrix></transform>",
         {{4, "'graphics' is out of place inside 'transform'"}}},
        {"incomplete matrix", "<transform><matrix>\n<origin>0,0,0</origin><xAxis>1,0,0</xAxis><yAxis>0,1,0</yAxis></matrix></transform>",
         {{3, "'matrix' lacks its 'zAxis' child"}}},
        {"stray text", "<line start='0,0,0' end='1,0,0'/>\n\n  stray words\n", {{5, "text 'stray words' has no place here"}}},
        {"PNG of another size", "<image position='0,0,0' srcWidth='5' srcHeight='2' uDir='1,0,0' vDir='0,1,0'>\n" + png + "</image>",
         {{3, "the PNG is 4 x 2 pixels, but srcWidth and srcHeight say 5 x 2"}}},
        {"several at once, nested",
         "<graphics color='blue'>\n"
         "  <line start='0,0,0' end='1,0'/>\n"
         "  <graphics linetype='Dashed' filled='yes'>\n"
         "    <circle center='0,0,0'/>\n"
         "    <rotateTransform type='ZAxis' angle='90deg'><graphics><lien/></graphics></rotateTransform>\n"
         "  </graphics>\n"
         "</graphics>",
         {{3, "attribute 'color': 'blue'"},
          {4, "attribute 'end': '1,0'"},
          {5, "attribute 'filled': 'yes'"},
          {6, "missing attribute 'radius'"},
          {7, "attribute 'angle': '90deg'"},
          {7, "unknown element 'lien'"}}},
    };
    for (const Case& c : cases) {
        const std::string document = "<drawable>\n<graphics>\n" + c.body + "\n</graphics>\n</drawable>\n";
        const std::string path = writeScratch(".xml", document);
        const zotool::ToolResult result = runZodraw({"check", path});
        EXPECT_EQ(result.status, 1) << c.name;
        // One line per problem, in line order; problems on one line in any order.
        const std::vector<std::string> got = lines(result.out);
        ASSERT_EQ(got.size(), c.expected.size()) << c.name << "\n" << result.out;
        std::vector<bool> used(got.size(), false);
        for (const Expected& e : c.expected) {
            const std::string prefix = path + ":" + std::to_string(e.line) + ": ";
            bool found = false;
            for (std::size_t i = 0; i < got.size() && !found; ++i)
                if (!used[i] && got[i].rfind(prefix, 0) == 0 && got[i].find(e.fragment) != std::string::npos)
                    used[i] = found = true;
            EXPECT_TRUE(found) << c.name << ": no line " << prefix << "..." << e.fragment << " in\n" << result.out;
        }
    }
}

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
        {"empty", "", 1, "empty"},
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
