// The library's one way into libxml2: start-up, the encodings it may lack,
// silenced messages, the parser context and how a text is fed to it. The
// drawing pass, `zodraw check`, the fuzzers and the benchmarks all parse
// through here, so that they read a document exactly alike.
#pragma once

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <cstddef>
#include <cstdint>

// How a text reaches libxml2.
enum class Feeding {
    // A new memory parser context for every parse, the text pulled from
    // memory: what libxml2's xmlSAXUserParseMemory does. The reference that
    // the other way is held against.
    FreshPull,
    // What a draw uses: the whole text pushed as one terminated chunk into a
    // context kept from the parse before, for texts up to
    // kMaxPushedTextBytes (platform/cache_tuning.h); longer ones as FreshPull, and
    // so are the few that pushing would read otherwise (an encoding told
    // only by the first bytes, EBCDIC say, or an XML declaration longer
    // than kMaxPushedDeclarationBytes). Pushing skips the
    // re-checking of the input near its end that pulling from memory does on
    // every token, and a kept context makes no dictionary (whose creation
    // takes a process-wide lock in libxml2).
    AsDrawn,
};

// A SAX2 record with only the element and character callbacks set, as every
// reader of documents here hands to SaxParser::parse.
xmlSAXHandler saxCallbacks(startElementNsSAX2Func start, endElementNsSAX2Func end, charactersSAXFunc characters);

// What a structured error callback receives: the argument became const in
// libxml2 2.12.
#if LIBXML_VERSION >= 21200
using XmlErrorArgument = const xmlError*;
#else
using XmlErrorArgument = xmlErrorPtr;
#endif

// Where libxml2's messages about a parse go: nowhere by default, or to one
// structured error function (zodraw check reports them).
struct ParserMessages {
    xmlStructuredErrorFunc onError = nullptr;
    void* context = nullptr;
};

// How a parse ended.
struct ParseEnd {
    int result = 0;          // 0 for a well-formed document, else libxml2's error number
    bool stopped = false;    // the callbacks stopped before the end of the text
    long line = 0;           // the line the parser was on at the end
};

// One parser, kept for many parses one after the other on one thread at a
// time. Only the element and character callbacks of the record handed to
// parse are used, as the drawing pass defines them; no error, entity or
// document callback is ever set.
class SaxParser {
public:
    SaxParser() = default;
    SaxParser(const SaxParser&) = delete;
    SaxParser& operator=(const SaxParser&) = delete;
    ~SaxParser();

    // Parses length bytes at text (no zero byte among them) with callbacks'
    // startElementNs, endElementNs and characters, handing them userData.
    // Never throws; a context that cannot be made leaves the text unparsed
    // (ParseEnd::result is then -1, as for any other failure to start).
    ParseEnd parse(const char* text, std::int32_t length, const xmlSAXHandler& callbacks, void* userData,
                   Feeding feeding, ParserMessages messages = ParserMessages());

    // From inside a callback: ends the parse as a well-formedness error would
    // (no further callback).
    void stop();
    // The context of the parse under way (its line, say), null outside one.
    xmlParserCtxtPtr context() const { return running_; }
    // The parser's own copy of a name, or null outside a parse: the parser
    // hands out that copy for every element of that name, so a callback can
    // recognise a frequent name by its address.
    const char* internedName(const char* name, std::size_t length) const;

    // False when the kept context grew past what is worth keeping (names,
    // attributes: platform/cache_tuning.h): its owner should drop this parser
    // rather than cache it.
    bool worthKeeping() const;

private:
    ParseEnd pushWhole(const char* text, std::int32_t length);
    ParseEnd pullFresh(const char* text, std::int32_t length, const xmlSAXHandler& callbacks);
    // Callbacks of a pushed parse, between libxml2 and the caller's
    // callbacks: they count the nesting depth, which pushing leaves unchecked.
    static void startElement(void* self, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                             int namespaceCount, const xmlChar** namespaces, int attributeCount,
                             int defaultedCount, const xmlChar** attributes);
    static void endElement(void* self, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri);
    static void characters(void* self, const xmlChar* bytes, int count);

    xmlParserCtxtPtr kept_ = nullptr;     // the pushed parses' context, between parses too
    xmlParserCtxtPtr running_ = nullptr;  // the context of the parse under way
    // The caller's, during a pushed parse.
    startElementNsSAX2Func start_ = nullptr;
    endElementNsSAX2Func end_ = nullptr;
    charactersSAXFunc characters_ = nullptr;
    void* userData_ = nullptr;
    std::int32_t depth_ = 0;
    bool tooDeep_ = false;
};
