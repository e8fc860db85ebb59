/*
 * Prints what one draw of a document does to its host, either as the test kit's text trace or as
 * JSON derived from that same text. runTrace checks the options, loads the document and takes the
 * trace. For JSON, traceAsJson sorts the trace lines into calls, cursor and ids by their first
 * word, with jsonValue and unquoted converting the single pieces. The strict verdict is taken
 * last, after the output is committed.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "drawable/ZoGiXmlDrawStream.h"
#include "testkit/recording_host.h"
#include "tools/cli/commands.h"
#include "tools/cli/json.h"
#include "tools/cli/output.h"

namespace zodraw {

namespace {

const char kTraceUsage[] =
    "usage: zodraw trace [OPTIONS] [FILE]\n"
    "\n"
    "Draw FILE (or standard input for '-' or no FILE) once on a recording host\n"
    "and print every host call, the cursor type and the marker-to-id table.\n"
    "\n"
    "      --viewport       draw through a viewport draw instead of a world draw\n"
    "      --3d             the host reports a 3D view\n"
    "      --entity-traits  the draw context hands out plain entity traits only\n"
    "      --format FORMAT  text (default; the lines above) or json: an object with\n"
    "                       calls (each a name and its arguments), cursor and ids\n"
    "      --strict         exit with 1 when 'zodraw check' finds a problem in FILE\n"
    "                       (the trace is printed all the same)\n"
    "      --help           show this text\n";

// A number as the trace prints it, as JSON: the same digits, or a string
// for what JSON has no number for (inf, nan).
std::string jsonValue(const std::string& word) {
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    // strtod must use up the whole word, and the character list then shuts out forms it reads but
    // JSON lacks, such as '0x10'. So '2.5' stays a number while 'nan' and '0x10' become strings,
    // as does '1e999', which overflows to infinity.
    const bool number = !word.empty() && end == word.c_str() + word.size() && std::isfinite(value) &&
                        word.find_first_not_of("0123456789+-.e") == std::string::npos;
    return number ? word : jsonString(word);
}

// A quoted text as the trace writes it ("a\"b\x01") back to its bytes.
std::string unquoted(const std::string& quoted) {
    std::string out;
    // Runs between the surrounding quotes, so text shorter than two characters gives an empty
    // result.
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        // A backslash directly before the closing quote has nothing to escape and is kept as it
        // stands.
        if (quoted[i] != '\\' || i + 2 >= quoted.size()) {
            out.push_back(quoted[i]);
        } else if (quoted[i + 1] == 'x' && i + 3 < quoted.size()) {
            // The two digits after the x are one byte in hexadecimal: \x01 becomes the byte 1.
            // Adding 3 here and 1 in the loop header steps over all four characters.
            out.push_back(static_cast<char>(std::stoi(quoted.substr(i + 2, 2), nullptr, 16)));
            i += 3;
        } else {
            out.push_back(quoted[++i]);
        }
    }
    return out;
}

// {"calls": [{"call": NAME, "args": [...]}, ...], "cursor": TEXT, "ids": [{"marker": M, "id": TEXT}, ...]}
std::string traceAsJson(const std::string& trace) {
    std::string calls, cursor = "\"\"", ids;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("cursor ", 0) == 0) {
            cursor = jsonString(unquoted(line.substr(7)));
        } else if (line.rfind("id ", 0) == 0) {
            // The search starts at 3, just past 'id '. In 'id 12 "wall"' it finds the blank at 5,
            // so the marker is the two characters from 3 and the quoted id starts at 6.
            const std::size_t space = line.find(' ', 3);
            ids += std::string(ids.empty() ? "" : ", ") + "{\"marker\": " + line.substr(3, space - 3) +
                   ", \"id\": " + jsonString(unquoted(line.substr(space + 1))) + "}";
        } else {
            // The first word is the call's name and the others its arguments. A checksum that
            // happens to hold decimal digits only, such as 00120034, would pass jsonValue as a
            // number, so for drawImage that position is always made a string.
            std::istringstream words(line);
            std::string name, word, arguments;
            words >> name;
            // drawImage's third argument is the pixels' checksum, hexadecimal digits.
            for (int i = 0; words >> word; ++i)
                arguments += (arguments.empty() ? "" : ", ") +
                             (name == "drawImage" && i == 2 ? jsonString(word) : jsonValue(word));
            calls += std::string(calls.empty() ? "\n  " : ",\n  ") + "{\"call\": " + jsonString(name) +
                     ", \"args\": [" + arguments + "]}";
        }
    }
    // Each call stands on a line of its own, while a trace without calls gives a plain [].
    return "{\"calls\": [" + calls + (calls.empty() ? "" : "\n") + "], \"cursor\": " + cursor + ", \"ids\": [" + ids +
           "]}\n";
}

}  // namespace

int runTrace(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    const int status = parseCommandLine(
        "trace", args,
        {{0, "viewport", false}, {0, "3d", false}, {0, "entity-traits", false}, {0, "format", true}, {0, "strict", false}},
        kTraceUsage, parsed);
    if (status != kCommandGoesOn) return status;
    const std::string format = parsed.get("format", "text");
    // Refused before any input is read, so a mistyped format does not first wait for standard
    // input.
    if (format != "text" && format != "json")
        return usageError("trace", "--format takes text or json, not '" + format + "'");
    if (parsed.arguments.size() > 1) return usageError("trace", "more than one FILE");
    const std::string path = parsed.arguments.empty() ? "-" : parsed.arguments.front();
    zorecord::RecordingOptions options;
    options.viewport = parsed.has("viewport");
    options.entityTraitsOnly = parsed.has("entity-traits");
    options.view3d = parsed.has("3d");

    std::string document, problem;
    if (!readInput(path, document, problem)) return failure(problem);

    ZoGiXmlDrawStream drawable;
    // The drawable stores text up to its first zero byte, as the host would.
    drawable.setXmlString(document.c_str());
    // The text form is the test kit's own, a contract; JSON is read from the same lines.
    const std::string trace = zorecord::trace(drawable, options);
    Output out;
    std::string error;
    if (!out.open("-", error)) return failure(error);
    out.write(format == "json" ? traceAsJson(trace) : trace);
    if (!out.commit(error)) return failure(error);
    // The document text goes along with the path because standard input has already been read to
    // its end by now.
    return parsed.has("strict") ? strictVerdict(path, document, kExitSuccess) : kExitSuccess;
}

}  // namespace zodraw
