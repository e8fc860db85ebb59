// The kit's exported check: plain types in and out, every exception caught
// here.
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "inspect/ZoDrawKitPlain.h"
#include "inspect/check/check.h"
#include "inspect/check/check_consequences.h"
#include "inspect/check/check_elements.h"
#include "inspect/check/check_schema.h"
#include "inspect/kit_message.h"
#include "platform/limits.h"

namespace zodraw {
// The schema of the library's language (generated from schema/zodraw.rng).
extern const unsigned char kEmbeddedSchema[];
extern const std::size_t kEmbeddedSchemaSize;
}  // namespace zodraw

// Everything one schema needs for repeated checks. schemaDoc is declared first and so destroyed
// last, after the schema, model and probe built from it.
struct ZoKitChecker {
    zodraw::check::DocPtr schemaDoc;
    zodraw::check::SchemaPtr schema;
    std::unique_ptr<zodraw::check::SchemaModel> model;
    std::unique_ptr<zodraw::check::PatternProbe> probe;
    // Lives as long as the checker, so ZoKitCheck calls newFile on it before each text.
    zodraw::check::Consequences consequences;
    bool library = true;
};

namespace {

using namespace zodraw;
using kit::tell;

// Hands each problem to the caller's callback as plain C fields. The strings are borrowed from the
// Problem, so the callback must copy what it wants to keep.
class CallbackSink : public check::ProblemSink {
public:
    CallbackSink(ZoKitProblemFound found, void* context) : found_(found), context_(context) {}
    bool found(const check::Problem& p) override {
        ZoKitProblem plain;
        plain.line = p.line;
        plain.column = p.column;
        plain.warning = p.warning ? 1 : 0;
        plain.path = p.path.c_str();
        plain.id = p.id.c_str();
        plain.element = p.element.c_str();
        plain.attribute = p.attribute.c_str();
        plain.value = p.value.c_str();
        plain.reads = p.reads.c_str();
        plain.message = p.message.c_str();
        // A non-zero answer means go on; zero ends the check, and stopped lets ZoKitCheck tell
        // that apart from a check that ran to its end.
        if (found_(context_, &plain) != 0) return true;
        stopped = true;
        return false;
    }
    bool stopped = false;

private:
    ZoKitProblemFound found_;
    void* context_;
};

}  // namespace

extern "C" {

int ZoKitCreateChecker(const char* schemaText, size_t schemaLength, const char* schemaName, ZoKitChecker** out,
                       char* message, size_t messageSize) {
    if (out == nullptr) return ZoKitBadArgument;
    *out = nullptr;
    try {
        const std::string embedded(reinterpret_cast<const char*>(kEmbeddedSchema), kEmbeddedSchemaSize);
        // A null schemaText chooses the embedded schema, and schemaLength is then ignored.
        const std::string text = schemaText != nullptr ? std::string(schemaText, schemaLength) : embedded;
        auto checker = std::make_unique<ZoKitChecker>();
        // The shipped schema file is the library's language, whoever names it.
        checker->library = text == embedded;
        // libxml2 keeps its last error between calls; without the reset, an older failure's line
        // could be reported below.
        xmlResetLastError();
        // The flags keep libxml2 off the network and stop it printing; the error is still recorded
        // for xmlGetLastError.
        checker->schemaDoc.reset(xmlReadMemory(text.data(), static_cast<int>(text.size()),
                                               schemaName != nullptr ? schemaName : "zodraw.rng", nullptr,
                                               XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
        if (!checker->schemaDoc) {
            const xmlError* last = xmlGetLastError();
            tell(message, messageSize,
                 "is not well-formed XML" +
                     (last && last->line > 0 ? " (line " + std::to_string(last->line) + ")" : std::string()));
            return ZoKitSchemaNotXml;
        }
        std::vector<check::Message> errors;
        checker->schema = check::compileSchema(checker->schemaDoc.get(), errors);
        if (!checker->schema) {
            // The compiler's first complaint, where it points at a line of the
            // schema; a document that is no schema at all is told by its element.
            const xmlNode* top = xmlDocGetRootElement(checker->schemaDoc.get());
            // The namespace decides which explanation is given: a foreign document is named by its
            // root element, a faulty RELAX NG one by the first error that has a line.
            const bool rng = top != nullptr && top->ns != nullptr &&
                             std::strcmp(reinterpret_cast<const char*>(top->ns->href), check::kRelaxNgNamespace) == 0;
            std::string why;
            if (!rng)
                why = " (its document element is '" + std::string(top ? reinterpret_cast<const char*>(top->name) : "") +
                      "', not a pattern in the RELAX NG namespace)";
            else if (!errors.empty() && errors.front().line > 0)
                why = " (line " + std::to_string(errors.front().line) + ": " + errors.front().text + ")";
            tell(message, messageSize, "is not a RELAX NG schema the validator can use" + why);
            return ZoKitSchemaNotRelaxNg;
        }
        checker->model = std::make_unique<check::SchemaModel>(checker->schemaDoc.get());
        checker->probe = std::make_unique<check::PatternProbe>(checker->schemaDoc.get());
        *out = checker.release();
        // Ownership passes to the caller only at the very end, so an earlier return or exception
        // frees the half-built checker and leaves *out null.
        return ZoKitOk;
    } catch (const std::bad_alloc&) {
        tell(message, messageSize, "ran out of memory");
        return ZoKitNoMemory;
    } catch (...) {
        // Any other exception shares the status of running out of memory; only the message
        // differs.
        tell(message, messageSize, "could not be read");
        return ZoKitNoMemory;
    }
}

// A null checker is fine, since delete ignores it.
void ZoKitDestroyChecker(ZoKitChecker* checker) { delete checker; }

int ZoKitCheck(ZoKitChecker* checker, const char* text, size_t length, ZoKitProblemFound found, void* context) {
    // A null text is accepted with length 0 and checked as an empty document.
    if (checker == nullptr || found == nullptr || (text == nullptr && length > 0)) return ZoKitBadArgument;
    // Tested before the text is copied into a string, so an oversized one costs no memory.
    if (length > kMaxDocumentBytes) return ZoKitTextTooLarge;
    try {
        const check::Language language{*checker->model, *checker->probe, checker->library, &checker->consequences};
        checker->consequences.newFile();
        CallbackSink sink(found, context);
        check::checkDocument(language, check::readAsLibrary(std::string(text == nullptr ? "" : text, length)), sink);
        // ZoKitOk means the check ran to its end, not that it found nothing; problems reach the
        // caller through found alone.
        return sink.stopped ? ZoKitStopped : ZoKitOk;
    } catch (...) {
        return ZoKitNoMemory;
    }
}

}  // extern "C"
