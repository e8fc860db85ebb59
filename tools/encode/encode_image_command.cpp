// zodraw encode-image: a PNG file as an <image> element ready to paste.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "drawable/ZoGiXmlDrawStream.h"
#include "image/image_decoder.h"
#include "image/png_header.h"
#include "testkit/recording_host.h"
#include "tools/cli/commands.h"
#include "tools/cli/options.h"
#include "tools/cli/output.h"

namespace zodraw {

namespace {

const char kEncodeUsage[] =
    "usage: zodraw encode-image [--position X,Y,Z] PNG\n"
    "\n"
    "Print an <image> element holding PNG (or standard input for '-') as Base64,\n"
    "with its size in srcWidth and srcHeight, ready to paste into a graphics\n"
    "element. A file whose rows do not all decode is refused: the library\n"
    "would draw the missing rows as opaque black.\n"
    "\n"
    "      --position X,Y,Z  the anchor point, three finite numbers (default 0,0,0)\n"
    "      --help            show this text\n";

// One decimal number as the schema writes it: [+-] digits [. digits] [e [+-] digits].
bool isDecimal(const std::string& text) {
    // The index i only moves forward, and the text passes just when the grammar uses up its last
    // character. Forms that strtod would accept, such as "inf", "nan", "0x10" or a number with a
    // leading blank, therefore fail here.
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i - start;
    };
    // Digits on both sides of the point are counted together, so "5." and ".5" pass with one digit
    // each, while "", "+" and "." count none and are refused.
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        // An exponent mark needs at least one digit after its optional sign: "1e" and "1e+" are
        // refused, "1e+3" is taken.
        if (digits() == 0) return false;
    }
    return i == text.size();
}

// A point as the document's readers and the schema both take one: three
// finite decimal numbers, a comma straight after each of the first two and
// blanks allowed only after a comma.
bool isPoint(const std::string& text) {
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t comma = text.find(',', start);
        // A comma must be found for the first two numbers and be absent for the third. "1,2" fails
        // at i = 1, where none is left, and "1,2,3,4" fails at i = 2, where one too many is found.
        if ((i < 2) != (comma != std::string::npos)) return false;
        std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // For a part of blanks alone the search gives npos, which min turns into the part's
        // length; the whole part is erased and isDecimal refuses the empty text. The first number
        // is not stripped, so a blank before it is refused.
        if (i > 0) part.erase(0, std::min(part.size(), part.find_first_not_of(" \t\r\n")));
        // The form is checked before the conversion, so strtod sees plain decimals only. The
        // finite test is still needed: "1e999" has a valid form but converts to infinity.
        if (!isDecimal(part) || !std::isfinite(std::strtod(part.c_str(), nullptr))) return false;
        // After the third number comma is npos and this wraps to 0, which does no harm because the
        // loop ends there.
        start = comma + 1;
    }
    return true;
}

}  // namespace

// The input passes three checks in turn, the header, the decoder's report and a trial draw, and
// the element is written only after the last. A refused file thus leaves no partial element on the
// output.
int runEncodeImage(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    const int status = parseCommandLine("encode-image", args, {{0, "position", true}}, kEncodeUsage, parsed);
    if (status != kCommandGoesOn) return status;
    if (parsed.arguments.size() > 1) return usageError("encode-image", "more than one PNG");
    const std::string input = parsed.arguments.empty() ? "-" : parsed.arguments.front();
    const std::string position = parsed.get("position", "0,0,0");
    // The position goes into the XML attribute below as typed, without escaping. isPoint lets
    // through only digits, signs, points, exponent letters, commas and blanks, so no quote or
    // angle bracket can end the attribute early.
    if (!isPoint(position))
        return usageError("encode-image", "--position takes a point of three finite numbers such as 10,20,0, not '" +
                                              position + "'");

    std::string png, problem;
    if (!readInput(input, png, problem)) return failure(problem);
    std::uint32_t width = 0, height = 0;
    if (!readPngHeader(reinterpret_cast<const unsigned char*>(png.data()), png.size(), width, height))
        return failure(quotedInput(input) + " is not a PNG file");

    // The library draws the pixels it cannot decode as opaque black: a file
    // cut short or damaged would paste as a picture part black. The
    // library's decoder says what a draw gets.
    const ImageDrawingReport report = examineImageDrawing(reinterpret_cast<const unsigned char*>(png.data()),
                                                          png.size(), static_cast<std::int32_t>(width),
                                                          static_cast<std::int32_t>(height));
    if (report.drawing != ImageDrawing::Whole) {
        // The product needs 64 bits: 65536 x 65536 pixels would come out as 0 in 32 bits, and the
        // comparison with pixelsFromData would go wrong.
        const std::uint64_t pixels = std::uint64_t(width) * height;
        // Interlaced data does not arrive row after row, so its message counts pixels. Otherwise
        // the division counts complete rows: 250 pixels at width 100 make 2 rows. A width of 0 is
        // caught before the division.
        const std::string decoded =
            report.pixelsFromData == pixels
                ? std::string("the damage lies after its last pixel, which the writer and check refuse too")
            : report.interlaced
                ? "only " + std::to_string(report.pixelsFromData) + " of its " + std::to_string(pixels) +
                      " interlaced pixels decode; the library would draw the rest as opaque black"
                : "only " + std::to_string(width == 0 ? 0 : report.pixelsFromData / width) + " of its " +
                      std::to_string(height) + " rows decode; the library would draw the rest as opaque black";
        const char* damage = report.drawing == ImageDrawing::FewerRows     ? " ends early: "
                             : report.drawing == ImageDrawing::InvalidData ? " holds invalid compressed data: "
                             : report.drawing == ImageDrawing::WrongCheck  ? " has a wrong check value (Adler-32): "
                                                                           : " is cut short or damaged: ";
        return failure(quotedInput(input) + damage + decoded);
    }

    // Held as an array, so that the encoder's buffer is released with delete[] on each way out of
    // the function.
    std::unique_ptr<char[]> base64(
        ZoEncodeBinaryToBase64(reinterpret_cast<const unsigned char*>(png.data()), png.size()));
    const std::string element = "<image position=\"" + position + "\" srcWidth=\"" + std::to_string(width) +
                                "\" srcHeight=\"" + std::to_string(height) +
                                "\" uDir=\"1,0,0\" vDir=\"0,1,0\">\n" + base64.get() + "</image>\n";

    // Make sure the library itself takes the element: draw it once.
    ZoGiXmlDrawStream drawable;
    // The wrapper serves the trial draw only; the same element string is printed afterwards
    // without it, so what was drawn is what gets pasted.
    drawable.setXmlString(("<drawable><graphics>" + element + "</graphics></drawable>").c_str());
    zorecord::RecordingHost host;
    host.draw(drawable);
    bool drawn = false;
    // Searching backwards from position 0 can match only at the start of the line, which makes
    // this a prefix test. One recorded image call is enough.
    for (const std::string& line : host.lines()) drawn = drawn || line.rfind("drawImage ", 0) == 0;
    if (!drawn)
        return failure("'" + input + "' (" + std::to_string(width) + " x " + std::to_string(height) +
                       ") does not decode as a drawable PNG image");

    Output out;
    std::string error;
    if (!out.open("-", error)) return failure(error);
    out.write(element);
    // Success is reported only once the commit has gone through; a failure at this point still
    // becomes the command's failure.
    if (!out.commit(error)) return failure(error);
    return kExitSuccess;
}

}  // namespace zodraw
