// The only file that sets libxml2's parser up and feeds it (xml_encodings.cpp
// adds the encodings it may lack).
#include "xml/xml_parser.h"

#include <libxml/dict.h>
#include <libxml/encoding.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <cstring>
#include <string_view>

#include "xml/xml_encodings.h"
#include "platform/cache_tuning.h"
#include "platform/limits.h"

#if !defined(_WIN32)
#  include <dlfcn.h>
#endif

// Pushing reads a text as pulling does only while libxml2 looks no further
// ahead than it was given: above its lookup limit (kMaxTextBytes, which
// text decoded from a single-byte encoding may reach at a third of it) the
// two part, pulling refusing what pushing reads.
static_assert(3 * static_cast<std::size_t>(kMaxPushedTextBytes) <= kMaxTextBytes,
              "a pushed text stays within libxml2's lookup limit");

namespace {

// libxml2 gives every thread that parses a state of its own, which it frees
// when the thread ends, from a thread-exit hook inside libxml2. Where
// libxml2 is a shared library of its own (ELF systems), unloading this
// library could unload libxml2 with it while threads that drew live on: its
// hook would then be gone (or, as libxml2 deletes it on unload, their states
// would leak). So libxml2 stays loaded for the rest of the process once a
// parse has run. (On Windows libxml2 is linked into this library, and the
// system runs no thread-exit hook of an unloaded library.)
void keepLibxml2Loaded() {
#if !defined(_WIN32)
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&xmlInitParser), &info) == 0 || info.dli_fname == nullptr) return;
    // Already loaded: this only marks it to stay. The handle is never closed.
    (void)dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

// libxml2's tables are filled on first use without a lock: the first parses
// of two threads must not do that at once (a thread-safe static does it once).
void startParser() {
    static const bool started = (xmlInitParser(), registerMissingXmlEncodings(), keepLibxml2Loaded(), true);
    (void)started;
}

void ignoreMessage(void*, const char*, ...) {}
void ignoreError(void*, XmlErrorArgument) {}

// libxml2 reports what it cannot decode (a byte undefined in the declared
// encoding, say) through its error channels, which print to standard error
// unless a program set them. While a parse runs, both channels of this
// thread lead where the caller asked (nowhere, for a draw), and what they
// were is put back afterwards. Well-formedness errors reach them too, since
// the callbacks record has no error callback of its own.
class RoutedParserMessages {
public:
    explicit RoutedParserMessages(const ParserMessages& messages)
        : generic_(xmlGenericError),
          genericContext_(xmlGenericErrorContext),
          structured_(xmlStructuredError),
          structuredContext_(xmlStructuredErrorContext) {
        xmlSetGenericErrorFunc(nullptr, ignoreMessage);
        if (messages.onError != nullptr)
            xmlSetStructuredErrorFunc(messages.context, messages.onError);
        else
            xmlSetStructuredErrorFunc(nullptr, ignoreError);
    }
    ~RoutedParserMessages() {
        xmlSetStructuredErrorFunc(structuredContext_, structured_);
        xmlSetGenericErrorFunc(genericContext_, generic_);
    }
    RoutedParserMessages(const RoutedParserMessages&) = delete;
    RoutedParserMessages& operator=(const RoutedParserMessages&) = delete;

private:
    xmlGenericErrorFunc generic_;
    void* genericContext_;
    xmlStructuredErrorFunc structured_;
    void* structuredContext_;
};

ParseEnd endOf(xmlParserCtxtPtr context) {
    ParseEnd end;
    if (!context->wellFormed) end.result = context->errNo != 0 ? context->errNo : -1;
    end.stopped = context->disableSAX != 0;
    end.line = context->input != nullptr ? static_cast<long>(context->input->line) : 0;
    return end;
}

// Whether libxml2 2.9's push parser, given the whole text, reads it as a
// fresh pull does. It does not where it decodes less than it needs before
// the XML declaration has ended:
// - in an encoding only the first four bytes tell (EBCDIC, UTF-16, UCS-4),
//   it decodes the declaration in pieces of 45 (90, 180) bytes with the
//   encoding guessed from them, and the rest of the piece in which the
//   declaration names the real one (IBM500 after the EBCDIC guessed, say)
//   stays decoded with the guess;
// - after a declaration names an encoding, it has only the next 180 bytes
//   decoded, and fails a declaration that runs on past them.
// Such texts are rare (a drawable stores no UTF-16), and are pulled.
bool pushReadsAsPulled(const char* text, std::int32_t length) {
    // What the push context's start guesses from (xmlCtxtResetPush: four bytes, if it has them).
    if (length >= 4) {
        const xmlCharEncoding guessed = xmlDetectCharEncoding(reinterpret_cast<const xmlChar*>(text), 4);
        if (guessed != XML_CHAR_ENCODING_NONE && guessed != XML_CHAR_ENCODING_UTF8) return false;
    }
    std::string_view rest(text, static_cast<std::size_t>(length));
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (rest.substr(0, kByteOrderMark.size()) == kByteOrderMark) rest.remove_prefix(kByteOrderMark.size());
    if (rest.substr(0, 5) != "<?xml") return true;
    return rest.substr(0, kMaxPushedDeclarationBytes).find("?>") != std::string_view::npos;
}

ParseEnd notStarted() {
    ParseEnd end;
    end.result = -1;
    return end;
}

}  // namespace

xmlSAXHandler saxCallbacks(startElementNsSAX2Func start, endElementNsSAX2Func end, charactersSAXFunc characters) {
    xmlSAXHandler record;
    std::memset(&record, 0, sizeof record);
    record.initialized = XML_SAX2_MAGIC;
    record.startElementNs = start;
    record.endElementNs = end;
    record.characters = characters;
    return record;
}

SaxParser::~SaxParser() {
    if (kept_ != nullptr) xmlFreeParserCtxt(kept_);
}

ParseEnd SaxParser::parse(const char* text, std::int32_t length, const xmlSAXHandler& callbacks, void* userData,
                          Feeding feeding, ParserMessages messages) {
    if (length <= 0) return ParseEnd();  // the parser would make no callback either
    startParser();
    const RoutedParserMessages routed(messages);
    userData_ = userData;
    if (feeding == Feeding::AsDrawn && length <= kMaxPushedTextBytes && pushReadsAsPulled(text, length)) {
        start_ = callbacks.startElementNs;
        end_ = callbacks.endElementNs;
        characters_ = callbacks.characters;
        return pushWhole(text, length);
    }
    return pullFresh(text, length, callbacks);
}

ParseEnd SaxParser::pullFresh(const char* text, std::int32_t length, const xmlSAXHandler& callbacks) {
    // What xmlSAXUserParseMemory does, with the context kept at hand so that
    // a callback can stop it: same context, same options (none), the
    // caller's record and user data.
    xmlParserCtxtPtr context = xmlCreateMemoryParserCtxt(text, length);
    if (context == nullptr) return notStarted();
    xmlSAXHandlerPtr ownRecord = context->sax;
    context->sax = const_cast<xmlSAXHandler*>(&callbacks);
    context->userData = userData_;
    running_ = context;
    xmlParseDocument(context);
    running_ = nullptr;
    const ParseEnd end = endOf(context);
    context->sax = ownRecord;
    context->userData = context;
    if (context->myDoc != nullptr) {
        xmlFreeDoc(context->myDoc);
        context->myDoc = nullptr;
    }
    xmlFreeParserCtxt(context);
    return end;
}

ParseEnd SaxParser::pushWhole(const char* text, std::int32_t length) {
    if (kept_ == nullptr) {
        // Made as xmlCreateMemoryParserCtxt makes its context (no options),
        // with this parser's callbacks in its own record.
        kept_ = xmlNewParserCtxt();
        if (kept_ == nullptr) return notStarted();
        *kept_->sax = saxCallbacks(startElement, endElement, characters);
        // A pulled parse hands an empty CDATA section to the characters
        // callback (with no bytes); a pushed one reports it only to a
        // cdataBlock callback, and sections with bytes go there instead of
        // characters when one is set. So the same forwarding takes both.
        kept_->sax->cdataBlock = characters;
        kept_->userData = this;
    }
    // The first four bytes alone, as a push parser is meant to start: they
    // tell the encoding (a byte order mark, say) before any text is decoded
    // with it; the rest follows as one terminated chunk.
    const std::int32_t head = length < 4 ? length : 4;
    if (xmlCtxtResetPush(kept_, text, head, nullptr, nullptr) != 0) {
        xmlFreeParserCtxt(kept_);
        kept_ = nullptr;
        return notStarted();
    }
    depth_ = 0;
    tooDeep_ = false;
    running_ = kept_;
    xmlParseChunk(kept_, text + head, length - head, 1);
    running_ = nullptr;
    ParseEnd end = endOf(kept_);
    if (tooDeep_) end.result = XML_ERR_INTERNAL_ERROR;  // what the pulled parse reports there
    // The input (a copy of the text) goes now, not at the next parse; the
    // dictionary and the arrays stay.
    xmlCtxtReset(kept_);
    return end;
}

void SaxParser::stop() {
    if (running_ != nullptr) xmlStopParser(running_);
}

const char* SaxParser::internedName(const char* name, std::size_t length) const {
    if (running_ == nullptr || running_->dict == nullptr) return nullptr;
    return reinterpret_cast<const char*>(
        xmlDictLookup(running_->dict, reinterpret_cast<const xmlChar*>(name), static_cast<int>(length)));
}

bool SaxParser::worthKeeping() const {
    if (kept_ == nullptr) return true;
    if (kept_->maxatts > 5 * kMaxKeptAttributes) return false;
    if (kept_->dict != nullptr &&
        (static_cast<std::size_t>(xmlDictSize(kept_->dict)) > kMaxKeptNames ||
         xmlDictGetUsage(kept_->dict) > kMaxKeptNameBytes))
        return false;
    return true;
}

void SaxParser::startElement(void* self, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                             int namespaceCount, const xmlChar** namespaces, int attributeCount,
                             int defaultedCount, const xmlChar** attributes) {
    SaxParser& parser = *static_cast<SaxParser*>(self);
    // A pulled parse stops at the start of an element nested deeper than
    // kMaxElementDepth; a pushed one does not check, so this does, at the
    // same element.
    if (parser.depth_ >= kMaxElementDepth) {
        parser.tooDeep_ = true;
        xmlStopParser(parser.running_);
        return;
    }
    ++parser.depth_;
    if (parser.start_ != nullptr)
        parser.start_(parser.userData_, localName, prefix, uri, namespaceCount, namespaces, attributeCount,
                      defaultedCount, attributes);
}

void SaxParser::endElement(void* self, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri) {
    SaxParser& parser = *static_cast<SaxParser*>(self);
    --parser.depth_;
    if (parser.end_ != nullptr) parser.end_(parser.userData_, localName, prefix, uri);
}

void SaxParser::characters(void* self, const xmlChar* bytes, int count) {
    SaxParser& parser = *static_cast<SaxParser*>(self);
    if (parser.characters_ != nullptr) parser.characters_(parser.userData_, bytes, count);
}
