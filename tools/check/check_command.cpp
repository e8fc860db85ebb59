// zodraw check: tells, for each file, everything the library will not draw as
// written, as FILE:LINE[:COLUMN]: PATH (id 'ID'): message lines or as JSON objects.
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "inspect/check/check.h"
#include "inspect/check/check_elements.h"
#include "inspect/check/check_schema.h"
#include "tools/cli/commands.h"
#include "tools/cli/json.h"
#include "tools/cli/options.h"

namespace zodraw {

// The schema compiled into the tool (generated from schema/zodraw.rng).
extern const unsigned char kEmbeddedSchema[];
extern const std::size_t kEmbeddedSchemaSize;

namespace {

using check::Problem;

const char kCheckUsage[] =
    "usage: zodraw check [-q] [--schema RNG] [--format text|json] [--max-problems N] [FILE...]\n"
    "\n"
    "Check each FILE (standard input for '-' or no FILE) for what the library\n"
    "will not draw as written: it reads the file as the library does and\n"
    "validates it against the RELAX NG schema of the drawing language. Each\n"
    "problem is printed as soon as it is found, in document order, as\n"
    "  FILE:LINE: PATH (id 'ID'): message\n"
    "where PATH locates the element (/drawable/graphics[2]/line[1]) and ID is\n"
    "the nearest id around it, if any; a problem in an attribute is told at\n"
    "its own line and the column of its value, as FILE:LINE:COLUMN:, and so\n"
    "is the place where malformed XML stops the parser.\n"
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

std::string jsonOrNull(const std::string& s) { return s.empty() ? "null" : jsonString(s); }

// FILE:LINE[:COLUMN]: PATH (id 'ID'): [warning: ]message
std::string problemLine(const std::string& file, const Problem& p) {
    std::string where = p.path;
    if (!p.id.empty()) where += (where.empty() ? "" : " ") + std::string("(id '") + p.id + "')";
    // FILE:LINE:COLUMN: where the column is known (an attribute's value).
    const std::string column = p.column > 0 ? ":" + std::to_string(p.column) : "";
    return file + ":" + std::to_string(p.line) + column + ": " + (where.empty() ? "" : where + ": ") +
           (p.warning ? "warning: " : "") + p.message;
}

// Prints each problem at once, and counts them across files.
class PrintingSink : public check::ProblemSink {
public:
    PrintingSink(bool json, bool quiet, long maxProblems) : json_(json), quiet_(quiet), max_(maxProblems) {}

    void setFile(const std::string& name) {
        file_ = name;
        fileProblems_ = 0;
    }
    long total() const { return total_; }
    long warnings() const { return warnings_; }
    long fileProblems() const { return fileProblems_; }
    bool full() const { return max_ > 0 && total_ >= max_; }

    bool found(const Problem& p) override {
        if (full()) return false;
        if (p.warning) ++warnings_;
        if (quiet_) {
            ++total_;
            ++fileProblems_;
            return !full();
        }
        if (json_) {
            const std::string column = p.column > 0 ? std::to_string(p.column) : "null";
            std::printf("{\"file\":%s,\"line\":%ld,\"column\":%s,\"path\":%s,\"id\":%s,\"element\":%s,\"attribute\":%s,\"value\":%s,"
                        "\"reads\":%s,\"severity\":\"%s\",\"message\":%s}\n",
                        jsonString(file_).c_str(), p.line, column.c_str(), jsonOrNull(p.path).c_str(), jsonOrNull(p.id).c_str(),
                        jsonOrNull(p.element).c_str(), jsonOrNull(p.attribute).c_str(), jsonOrNull(p.value).c_str(),
                        jsonOrNull(p.reads).c_str(), p.warning ? "warning" : "error", jsonString(p.message).c_str());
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

std::string counted(long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "2 files, 3 problems (1 warning)"
std::string summary(long files, long problems, long warnings) {
    return counted(files, "file", "files") + ", " + (problems == 0 ? "no problems" : counted(problems, "problem", "problems")) +
           (warnings > 0 ? " (" + counted(warnings, "warning", "warnings") + ")" : "");
}

// Keeps each problem's line as check prints it.
class CollectingSink : public check::ProblemSink {
public:
    explicit CollectingSink(std::string file) : file_(std::move(file)) {}
    bool found(const Problem& p) override {
        lines.push_back(problemLine(file_, p));
        return true;
    }
    std::vector<std::string> lines;

private:
    std::string file_;
};

// Counts problems, and keeps none.
class CountingSink : public check::ProblemSink {
public:
    bool found(const Problem&) override {
        ++count;
        return true;
    }
    long count = 0;
};

// Checks document against the built-in schema, handing the problems to
// sink; what each costs the drawing is told when consequences is given.
void checkWithBuiltInSchema(const std::string& document, check::ProblemSink& sink, check::Consequences* consequences) {
    const std::string embedded(reinterpret_cast<const char*>(kEmbeddedSchema), kEmbeddedSchemaSize);
    check::DocPtr schemaDoc(xmlReadMemory(embedded.data(), static_cast<int>(embedded.size()), "zodraw.rng", nullptr,
                                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    std::vector<check::Message> schemaErrors;
    check::SchemaPtr schema = schemaDoc ? check::compileSchema(schemaDoc.get(), schemaErrors) : nullptr;
    if (!schema) return;
    const check::SchemaModel model(schemaDoc.get());
    check::PatternProbe probe(schemaDoc.get());
    const check::Language language{model, probe, true, consequences};
    check::checkDocument(language, check::readAsLibrary(document), sink);
}

}  // namespace

std::vector<std::string> problemLines(const std::string& file, const std::string& document) {
    check::Consequences consequences;
    CollectingSink sink(file);
    checkWithBuiltInSchema(document, sink, &consequences);
    return sink.lines;
}

// Only counted: what each problem costs is not drawn.
long problemsIn(const std::string& document) {
    CountingSink sink;
    checkWithBuiltInSchema(document, sink, nullptr);
    return sink.count;
}

int runCheck(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    const int status = parseCommandLine(
        "check", args, {{0, "schema", true}, {0, "format", true}, {0, "max-problems", true}, {'q', "quiet", false}},
        kCheckUsage, parsed);
    if (status != kCommandGoesOn) return status;
    const std::string format = parsed.get("format", "text");
    if (format != "text" && format != "json") return usageError("check: --format is text or json, not '" + format + "'");
    long maxProblems = 0;
    if (parsed.has("max-problems") && !parsePositive(parsed.get("max-problems"), kMaxProblemsLimit, maxProblems))
        return usageError("check", "--max-problems takes a whole number from 1 to " + std::to_string(kMaxProblemsLimit) +
                                       ", not '" + parsed.get("max-problems") + "'");
    std::vector<std::string> inputs = parsed.arguments;
    if (inputs.empty()) inputs.push_back("-");

    const std::string embedded(reinterpret_cast<const char*>(kEmbeddedSchema), kEmbeddedSchemaSize);
    std::string schemaText = embedded;
    const std::string schemaName = parsed.get("schema", "zodraw.rng");
    std::string problem;
    if (parsed.has("schema") && !readInput(schemaName, schemaText, problem)) return failure(problem);
    // The shipped schema file is the library's language, whoever names it.
    const bool library = schemaText == embedded;

    std::vector<check::Message> schemaErrors;
    xmlResetLastError();
    check::DocPtr schemaDoc(xmlReadMemory(schemaText.data(), static_cast<int>(schemaText.size()), schemaName.c_str(),
                                          nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!schemaDoc) {
        const xmlError* last = xmlGetLastError();
        return failure("the schema " + quotedInput(schemaName) + " is not well-formed XML" +
                          (last && last->line > 0 ? " (line " + std::to_string(last->line) + ")" : std::string()));
    }
    check::SchemaPtr schema = check::compileSchema(schemaDoc.get(), schemaErrors);
    if (!schema) {
        // The compiler's first complaint, where it points at a line of the
        // schema; a document that is no schema at all is told by its element.
        const xmlNode* top = xmlDocGetRootElement(schemaDoc.get());
        const bool rng = top != nullptr && top->ns != nullptr &&
                         std::string(reinterpret_cast<const char*>(top->ns->href)) == check::kRelaxNgNamespace;
        std::string why;
        if (!rng)
            why = " (its document element is '" + std::string(top ? reinterpret_cast<const char*>(top->name) : "") +
                  "', not a pattern in the RELAX NG namespace)";
        else if (!schemaErrors.empty() && schemaErrors.front().line > 0)
            why = " (line " + std::to_string(schemaErrors.front().line) + ": " + schemaErrors.front().text + ")";
        return failure("the schema " + quotedInput(schemaName) + " is not a RELAX NG schema the validator can use" + why);
    }
    const check::SchemaModel model(schemaDoc.get());
    check::PatternProbe probe(schemaDoc.get());
    check::Consequences consequences;
    const check::Language language{model, probe, library, &consequences};

    const bool quiet = parsed.has("quiet");
    PrintingSink sink(format == "json", quiet, maxProblems);
    long files = 0;
    long unreadable = 0;
    for (const std::string& input : inputs) {
        if (sink.full()) break;
        std::string document;
        bool read = readInput(input, document, problem);
        if (read && document.size() > static_cast<std::size_t>(INT32_MAX)) {
            problem = quotedInput(input) + " is too large: the library's parser takes at most 2 GiB";
            read = false;
        }
        if (!read) {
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
        consequences.newFile();
        const check::Reading reading = check::readAsLibrary(document);
        check::checkDocument(language, reading, sink);
    }
    if (sink.full() && !quiet)
        std::fprintf(stderr, "zodraw: check: stopped after %ld problems (--max-problems)\n", sink.total());
    if (!quiet) {
        // Files that could not be read are not among those checked.
        std::string line = files == 0 && unreadable > 0 ? "no file checked"
                                                         : summary(files, sink.total(), sink.warnings());
        if (unreadable > 0) line += "; " + counted(unreadable, "file", "files") + " could not be read";
        std::fputs(("zodraw: check: " + line + "\n").c_str(), stderr);
    }
    if (unreadable > 0) return 2;
    return sink.total() > 0 ? 1 : 0;
}

}  // namespace zodraw
