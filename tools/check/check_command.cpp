// zodraw check: tells, for each file, everything the library will not draw as
// written, as FILE:LINE[:COLUMN]: PATH (id 'ID'): message lines or as JSON objects.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "inspect/ZoDrawKit.h"
#include "tools/cli/commands.h"
#include "tools/cli/json.h"
#include "tools/cli/options.h"

namespace zodraw {

namespace {

using zodrawkit::Problem;

// The help text that parseCommandLine prints for --help. The upper bound 1000000000 is typed out
// here, so it has to change together with kMaxProblemsLimit.
const char kCheckUsage[] =
    "usage: zodraw check [-q] [--schema RNG] [--format text|json] [--max-problems N] [FILE...]\n"
    "\n"
    "Check each FILE (standard input for '-' or no FILE) for what the library\n"
    "will not draw as written: it reads the file as the library does and\n"
    "validates it against the RELAX NG schema of the drawing language. Each\n"
    "problem is printed as soon as it is found, in document order, as\n"
    "  FILE:LINE:COLUMN: PATH (id 'ID'): message\n"
    "where PATH locates the element (/drawable/graphics[2]/line[1]) and ID is\n"
    "the nearest id around it, if any. LINE and COLUMN are where the element's\n"
    "start tag begins; for a problem in an attribute, where its value begins;\n"
    "where malformed XML stops the parser; the COLUMN is left out where none\n"
    "is known (FILE:LINE:).\n"
    "\n"
    "  --format json      one JSON object per problem and line instead: file,\n"
    "                     line, column, path, id, element, attribute, value,\n"
    "                     reads (what the library reads), severity and message\n"
    "  --max-problems N   stop after N problems (1 to 1000000000)\n"
    "  -q, --quiet        print no problems and no summary, only set the exit status\n"
    "  --schema RNG       validate against another schema; messages then say\n"
    "                     only what that schema rejects\n"
    "\n"
    "A summary line ends the run on standard error: the files checked, the\n"
    "problems and, of them, the warnings.\n"
    "\n"
    "Exit status: 0 when every file is clean, 1 when any has a problem, 2 on a\n"
    "usage error or when a file or the schema cannot be read.\n";

// More problems than this are never wanted in one run.
constexpr long kMaxProblemsLimit = 1000000000L;

// Turns an absent detail into a bare null, so a reader of the records can tell it from a string.
// The file and message fields go through jsonString directly and are strings in every record.
std::string jsonOrNull(const std::string& s) { return s.empty() ? "null" : jsonString(s); }

// FILE:LINE[:COLUMN]: PATH (id 'ID'): [warning: ]message
std::string problemLine(const std::string& file, const Problem& p) {
    // Path and id are each optional. With both, the result reads "/drawable/line[1] (id 'a')";
    // with only an id, the separating space is dropped; with neither, where stays empty and the
    // line goes straight from the position to the message.
    std::string where = p.path;
    if (!p.id.empty()) where += (where.empty() ? "" : " ") + std::string("(id '") + p.id + "')";
    // FILE:LINE:COLUMN: where the column is known.
    const std::string column = p.column > 0 ? ":" + std::to_string(p.column) : "";
    return file + ":" + std::to_string(p.line) + column + ": " + (where.empty() ? "" : where + ": ") +
           (p.severity == zodrawkit::Severity::warning ? "warning: " : "") + p.message;
}

// Prints each problem at once, and counts them across files.
class PrintingSink {
public:
    PrintingSink(bool json, bool quiet, long maxProblems) : json_(json), quiet_(quiet), max_(maxProblems) {}

    // Has to be called before the checker runs on a document, since found() takes the file name
    // for its output from here. The totals and the warnings carry on from file to file.
    void setFile(const std::string& name) {
        file_ = name;
        fileProblems_ = 0;
    }
    long total() const { return total_; }
    long warnings() const { return warnings_; }
    long fileProblems() const { return fileProblems_; }
    // A max_ of 0 means no limit. runCheck passes 0 when --max-problems is absent, and the option
    // itself accepts nothing below 1, so the two cases cannot be confused.
    bool full() const { return max_ > 0 && total_ >= max_; }

    // Takes one problem from the checker's callback; the result says whether more are wanted. With
    // a limit of 3, the third problem is still printed and counted but returns false, and a
    // further call would return false without counting anything.
    bool found(const Problem& p) {
        if (full()) return false;
        const bool warning = p.severity == zodrawkit::Severity::warning;
        // A warning is counted here and again in total_, so warnings_ is a part of the total and
        // not an addition to it. Warnings alone therefore still lead to exit status 1.
        if (warning) ++warnings_;
        if (quiet_) {
            // Quiet mode skips the printing but must still count, because runCheck derives the
            // exit status and the limit from total().
            ++total_;
            ++fileProblems_;
            return !full();
        }
        if (json_) {
            // Kept as text so that the same %s in the format can take either a number or null.
            const std::string column = p.column > 0 ? std::to_string(p.column) : "null";
            std::printf("{\"file\":%s,\"line\":%ld,\"column\":%s,\"path\":%s,\"id\":%s,\"element\":%s,\"attribute\":%s,\"value\":%s,"
                        "\"reads\":%s,\"severity\":\"%s\",\"message\":%s}\n",
                        jsonString(file_).c_str(), p.line, column.c_str(), jsonOrNull(p.path).c_str(), jsonOrNull(p.id).c_str(),
                        jsonOrNull(p.element).c_str(), jsonOrNull(p.attribute).c_str(), jsonOrNull(p.value).c_str(),
                        jsonOrNull(p.reads).c_str(), warning ? "warning" : "error", jsonString(p.message).c_str());
        } else {
            std::printf("%s\n", problemLine(file_, p).c_str());
        }
        // Whoever reads the output (a pipe, a CI log) sees each one as it comes.
        std::fflush(stdout);
        ++total_;
        ++fileProblems_;
        return !full();
    }

private:
    bool json_;
    bool quiet_;
    long max_;
    long warnings_ = 0;
    std::string file_;
    long total_ = 0;
    long fileProblems_ = 0;
};

// Only 1 takes the singular, so 0 gives the plural, as in "0 files".
std::string counted(long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "2 files, 3 problems (1 warning)"
std::string summary(long files, long problems, long warnings) {
    return counted(files, "file", "files") + ", " + (problems == 0 ? "no problems" : counted(problems, "problem", "problems")) +
           (warnings > 0 ? " (" + counted(warnings, "warning", "warnings") + ")" : "");
}

}  // namespace

// Runs a check for its count alone, warnings included. An Error gives 0, which makes strictVerdict
// return the status it was handed; problemLines turns the same Error into a line of text.
long problemsIn(const std::string& document) {
    try {
        return static_cast<long>(zodrawkit::check(document).size());
    } catch (const zodrawkit::Error&) {
        return 0;
    }
}

std::vector<std::string> problemLines(const std::string& file, const std::string& document) {
    std::vector<std::string> lines;
    try {
        // The callback returns true every time, so no limit applies here, unlike in PrintingSink.
        // Lines gathered before an Error are kept, and the error's own line follows them.
        zodrawkit::Checker().each(document, [&](const Problem& p) {
            lines.push_back(problemLine(file, p));
            return true;
        });
    } catch (const zodrawkit::Error& e) {
        lines.push_back(file + ": check: " + e.what());
    }
    return lines;
}

// Works in three stages: options, then one Checker, then the inputs in order. A bad option or
// schema returns before any input is checked, while a bad input is only counted, so that the
// others still get their turn.
int runCheck(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    const int status = parseCommandLine(
        "check", args, {{0, "schema", true}, {0, "format", true}, {0, "max-problems", true}, {'q', "quiet", false}},
        kCheckUsage, parsed);
    // kCommandGoesOn is -1, which is no exit status; anything else is the finished result of
    // --help or of a usage error.
    if (status != kCommandGoesOn) return status;
    const std::string format = parsed.get("format", "text");
    // The single-argument usageError splits the text at its first ": " to learn which command's
    // help to point to, so the "check: " prefix is needed.
    if (format != "text" && format != "json") return usageError("check: --format is text or json, not '" + format + "'");
    // Stays 0, meaning no limit, unless the option is given and valid.
    long maxProblems = 0;
    if (parsed.has("max-problems") && !parsePositive(parsed.get("max-problems"), kMaxProblemsLimit, maxProblems))
        return usageError("check", "--max-problems takes a whole number from 1 to " + std::to_string(kMaxProblemsLimit) +
                                       ", not '" + parsed.get("max-problems") + "'");
    std::vector<std::string> inputs = parsed.arguments;
    if (inputs.empty()) inputs.push_back("-");

    std::string problem;
    // Declared outside the try block because the one Checker serves every input in the loop below.
    std::unique_ptr<zodrawkit::Checker> checker;
    try {
        if (parsed.has("schema")) {
            const std::string schemaName = parsed.get("schema");
            std::string schemaText;
            if (!readInput(schemaName, schemaText, problem)) return failure(problem);
            try {
                checker = std::make_unique<zodrawkit::Checker>(schemaText, schemaName);
            } catch (const zodrawkit::Error& e) {
                // Running out of memory says nothing about the schema, so it is rethrown. The
                // throw leaves the inner try statement and reaches the outer handler, which
                // reports it as a general check failure.
                if (e.code() == ZoKitNoMemory) throw;
                return failure("the schema " + quotedInput(schemaName) + " " + e.reason());
            }
        } else {
            checker = std::make_unique<zodrawkit::Checker>();
        }
    } catch (const zodrawkit::Error& e) {
        return failure(std::string("check: ") + e.what());
    }

    const bool quiet = parsed.has("quiet");
    PrintingSink sink(format == "json", quiet, maxProblems);
    long files = 0;
    long unreadable = 0;
    for (const std::string& input : inputs) {
        // Once the limit is reached, the remaining inputs are not even read, and they do not
        // appear in the summary's file count.
        if (sink.full()) break;
        std::string document;
        bool read = readInput(input, document, problem);
        // Exactly 2147483647 bytes still pass. A larger document is treated like an unreadable one
        // by setting problem and read, so both cases share the reporting below.
        if (read && document.size() > static_cast<std::size_t>(INT32_MAX)) {
            problem = quotedInput(input) + " is too large: the library's parser takes at most 2 GiB";
            read = false;
        }
        if (!read) {
            // The status failure returns is dropped on purpose of the loop: unreadable remembers
            // it, and the next input follows.
            failure(problem);
            ++unreadable;
            // A reader of the JSON records sees the file too.
            if (format == "json" && !quiet)
                std::printf("{\"file\":%s,\"line\":null,\"column\":null,\"path\":null,\"id\":null,\"element\":null,"
                            "\"attribute\":null,\"value\":null,\"reads\":null,\"severity\":\"error\",\"message\":%s}\n",
                            jsonString(inputName(input)).c_str(), jsonString(problem).c_str());
            continue;
        }
        sink.setFile(inputName(input));
        ++files;
        try {
            // The sink is captured by reference so that its counts last beyond this document.
            checker->each(document, [&sink](const Problem& p) { return sink.found(p); });
        } catch (const zodrawkit::Error& e) {
            failure("check: " + quotedInput(input) + ": " + e.what());
            ++unreadable;
        }
    }
    // This note and the summary go to standard error, which leaves standard output to the problems
    // alone.
    if (sink.full() && !quiet)
        std::fprintf(stderr, "zodraw: check: stopped after %ld problems (--max-problems)\n", sink.total());
    if (!quiet) {
        // Files that could not be read are not among those checked.
        std::string line = files == 0 && unreadable > 0 ? "no file checked"
                                                         : summary(files, sink.total(), sink.warnings());
        if (unreadable > 0) line += "; " + counted(unreadable, "file", "files") + " could not be read";
        std::fputs(("zodraw: check: " + line + "\n").c_str(), stderr);
    }
    // An unreadable input outweighs problems: one missing file beside a file with 3 problems gives
    // 2, not 1.
    if (unreadable > 0) return 2;
    return sink.total() > 0 ? 1 : 0;
}

}  // namespace zodraw
