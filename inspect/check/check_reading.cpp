// Reading a document as the library reads it: the text up to its first zero
// byte (the library takes a zero-terminated text), through libxml2's parser
// set up exactly as the drawing pass sets it up (a memory parser context, no
// options, a SAX2 record with only the element and character callbacks), as
// far as that parser goes. The tree is built from those callbacks, so it holds
// what the drawing pass is handed and nothing the parser would only have
// added to a tree of its own (expanded entities, say).
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "values/attribute.h"
#include "xml/xml_parser.h"
#include "inspect/check/check.h"

namespace zodraw {
namespace check {

namespace {

std::string trimmed(const std::string& s) {
    const std::size_t begin = s.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return "";
    return s.substr(begin, s.find_last_not_of(" \t\r\n") - begin + 1);
}

struct Builder {
    SaxParser* parser = nullptr;
    xmlDoc* doc = nullptr;
    xmlNode* current = nullptr;  // the innermost open element, or null
    // Per open level: the names of the children seen so far and their counts.
    // Names come from the parser's dictionary, so equal names are one pointer.
    std::vector<std::vector<std::pair<const xmlChar*, std::uint32_t>>> seen{1};
    bool haveError = false;
    // After a fatal error the parser may still hand over the rest of a
    // broken tag as text; that is an echo of the error, not content.
    bool fatal = false;
    int errorCode = 0;
    std::string openElement;  // the innermost open element at the error
    std::string tag;          // the name of the tag the error lies in, or empty
    long errorLine = 0;
    long errorColumn = 0;  // where the parser stood, as libxml2 counts it; 0 when not told
    std::string errorText;
    // Where attribute values lie. The parser hands them over in document
    // order, so lines are counted once, from where the last one was, in the
    // text as given: the parser's own buffer drops what it has read and so
    // moves, and is the text converted to UTF-8 for a file in another
    // encoding.
    const std::string* text = nullptr;
    std::size_t scanAt = 0;
    std::size_t lineStart = 0;
    long scanLine = 1;
};

// The line and column of the value that starts at `at`, `length` bytes
// long, in the parser's input; 0, 0 when it lies outside (a value the parser
// rewrote).
AttributePlace positionOf(Builder& b, const xmlChar* at, std::size_t length) {
    const xmlParserCtxtPtr context = b.parser ? b.parser->context() : nullptr;
    if (context == nullptr || context->input == nullptr || context->input->base == nullptr) return {0, 0};
    const xmlParserInputPtr input = context->input;
    if (at < input->base || at + length > input->end) return {0, 0};
    // Where the value lies in the text as given: what the parser has dropped
    // of its buffer before base, and the distance from base.
    const std::size_t offset = static_cast<std::size_t>(input->consumed) + static_cast<std::size_t>(at - input->base);
    const std::string& text = *b.text;
    if (offset >= b.scanAt && offset + length <= text.size() &&
        text.compare(offset, length, reinterpret_cast<const char*>(at), length) == 0) {
        for (; b.scanAt < offset; ++b.scanAt)
            if (text[b.scanAt] == '\n') ++b.scanLine, b.lineStart = b.scanAt + 1;
        return {b.scanLine, static_cast<long>(offset - b.lineStart) + 1};
    }
    // A text the parser converted: counted back from where the parser
    // stands, whose line it keeps itself. The column counts characters,
    // which are the file's bytes in the one-byte encodings a file declares.
    const xmlChar* cur = input->cur != nullptr && input->cur >= at ? input->cur : at;
    const long line = static_cast<long>(input->line) - static_cast<long>(std::count(at, cur, '\n'));
    const xmlChar* start = at;
    while (start > input->base && start[-1] != '\n') --start;
    if (line <= 0) return {0, 0};
    const long characters = static_cast<long>(std::count_if(start, at, [](xmlChar c) { return (c & 0xC0) != 0x80; }));
    return {line, characters + 1};
}

// Where the start tag just read begins: its '<', found back from where the
// parser stands (no attribute value holds a '<'); 0, 0 when not found.
AttributePlace tagStart(Builder& b) {
    const xmlParserCtxtPtr context = b.parser ? b.parser->context() : nullptr;
    if (context == nullptr || context->input == nullptr || context->input->base == nullptr) return {0, 0};
    const xmlChar* at = context->input->cur;
    if (at == nullptr || at < context->input->base || at >= context->input->end) return {0, 0};
    while (at > context->input->base && *at != '<') --at;
    return *at == '<' ? positionOf(b, at, 1) : AttributePlace{0, 0};
}

long parserLine(const Builder& b) {
    const xmlParserCtxtPtr context = b.parser ? b.parser->context() : nullptr;
    return context && context->input ? static_cast<long>(context->input->line) : 0;
}

xmlNs* namespaceOn(xmlNode* node, const xmlChar* uri, const xmlChar* prefix) {
    if (uri == nullptr) return nullptr;
    for (xmlNs* ns = node->nsDef; ns; ns = ns->next)
        if (xmlStrEqual(ns->href, uri) && xmlStrEqual(ns->prefix, prefix)) return ns;
    if (xmlNs* ns = xmlNewNs(node, uri, prefix)) return ns;
    return xmlSearchNsByHref(node->doc, node, uri);
}

void onStart(void* data, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri, int, const xmlChar**,
             int attributeCount, int, const xmlChar** attributes) {
    Builder& b = *static_cast<Builder*>(data);
    if (b.fatal) return;
    const xmlParserCtxtPtr context = b.parser->context();
    if (b.doc->dict == nullptr && context != nullptr && context->dict != nullptr) {
        b.doc->dict = context->dict;  // element names shared with the parser
        xmlDictReference(b.doc->dict);
    }
    xmlNode* node = xmlNewDocNode(b.doc, nullptr, localName, nullptr);
    if (node == nullptr) return;
    const AttributePlace start = tagStart(b);  // before the values, which come after it
    if (uri != nullptr) xmlSetNs(node, namespaceOn(node, uri, prefix));
    for (int i = 0; i < attributeCount; ++i) {
        const xmlChar** a = attributes + 5 * i;
        xmlChar* value = xmlStrndup(a[3], static_cast<int>(a[4] - a[3]));
        xmlAttr* made = xmlNewNsProp(node, a[2] ? namespaceOn(node, a[2], a[1]) : nullptr, a[0], value);
        xmlFree(value);
        if (made != nullptr) {
            const AttributePlace place = positionOf(b, a[3], static_cast<std::size_t>(a[4] - a[3]));
            setPlace(made, place.line, place.column);
        }
    }
    std::vector<std::pair<const xmlChar*, std::uint32_t>>& names = b.seen.back();
    auto entry = std::find_if(names.begin(), names.end(), [localName](const auto& e) { return e.first == localName; });
    if (entry == names.end()) entry = names.insert(names.end(), {localName, 0});
    setPlace(node, start.line > 0 ? start.line : parserLine(b), ++entry->second, start.column);
    if (b.current == nullptr) xmlDocSetRootElement(b.doc, node);
    else xmlAddChild(b.current, node);
    b.current = node;
    b.seen.emplace_back();
}

void onEnd(void* data, const xmlChar*, const xmlChar*, const xmlChar*) {
    Builder& b = *static_cast<Builder*>(data);
    if (b.current == nullptr || b.fatal) return;
    b.current = b.current->parent && b.current->parent->type == XML_ELEMENT_NODE ? b.current->parent : nullptr;
    if (b.seen.size() > 1) b.seen.pop_back();
}

bool blank(const xmlChar* bytes, int count) {
    for (int i = 0; i < count; ++i)
        if (bytes[i] != ' ' && bytes[i] != '\t' && bytes[i] != '\n' && bytes[i] != '\r') return false;
    return true;
}

void onCharacters(void* data, const xmlChar* bytes, int count) {
    Builder& b = *static_cast<Builder*>(data);
    if (b.current == nullptr || count <= 0 || b.fatal) return;
    xmlNode* last = b.current->last;
    if (last != nullptr && last->type == XML_TEXT_NODE) {
        xmlTextConcat(last, bytes, count);
        return;
    }
    xmlNode* text = nullptr;
    if (b.doc->dict != nullptr && blank(bytes, count)) {
        // The white space between elements, a node of its own each time, is
        // kept once in the dictionary, as libxml2's own tree builder keeps it.
        text = xmlNewDocText(b.doc, nullptr);
        if (text != nullptr) text->content = const_cast<xmlChar*>(xmlDictLookup(b.doc->dict, bytes, count));
    } else {
        text = xmlNewDocTextLen(b.doc, bytes, count);
    }
    if (text == nullptr) return;
    // The parser has read past the chunk when it hands it over.
    const long newlines = static_cast<long>(std::count(bytes, bytes + count, '\n'));
    setPlace(text, std::max(1L, parserLine(b) - newlines), 0);
    xmlAddChild(b.current, text);
}

// The name of the tag the parser is in: the name after the last '<' before
// where it stands (an error in an attribute is found inside its start tag).
std::string tagAtError(const Builder& b) {
    const xmlParserCtxtPtr context = b.parser ? b.parser->context() : nullptr;
    if (context == nullptr || context->input == nullptr || context->input->base == nullptr) return "";
    const xmlChar* base = context->input->base;
    const xmlChar* at = context->input->cur;
    if (at == nullptr || at < base) return "";
    while (at > base && *at != '<') --at;
    if (*at != '<') return "";
    std::string name;
    for (const xmlChar* c = at + 1;
         *c != 0 && (std::isalnum(*c) || *c == '_' || *c == '-' || *c == '.' || *c == ':' || *c >= 0x80); ++c)
        name.push_back(static_cast<char>(*c));
    return name;
}

void onError(void* data, XmlErrorArgument error) {
    Builder& b = *static_cast<Builder*>(data);
    // Warnings and namespace errors let the parse go on; whether an error
    // ended it is told by the parser's state afterwards.
    if (error == nullptr || b.haveError || error->level < XML_ERR_ERROR || error->domain != XML_FROM_PARSER) return;
    b.haveError = true;
    b.fatal = error->level == XML_ERR_FATAL;
    b.openElement = b.current ? reinterpret_cast<const char*>(b.current->name) : "";
    b.tag = tagAtError(b);
    b.errorCode = error->code;
    b.errorLine = error->line > 0 ? error->line : parserLine(b);
    b.errorColumn = error->line > 0 && error->int2 > 0 ? error->int2 : 0;
    b.errorText = trimmed(error->message ? error->message : "");
}

// The XML name that follows `after` in a parser message ("... mismatch:
// line line 6 and graphics"), or empty.
std::string nameAfter(const std::string& text, const std::string& after, std::size_t from = 0) {
    const std::size_t at = text.find(after, from);
    if (at == std::string::npos) return "";
    const std::size_t begin = at + after.size();
    const std::size_t end = text.find_first_of(" \t\r\n;", begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// What went wrong, in the words of a document's author, for the parser's
// errors that an author makes by hand; the parser's own wording never
// reaches the user.
std::string malformation(const Builder& b) {
    const std::string& text = b.errorText;
    const std::string in = b.openElement.empty() ? "" : " inside element '" + b.openElement + "'";
    // Errors in a start tag name the tag.
    const std::string ofTag = b.tag.empty() ? in : " in the start tag of '" + b.tag + "'";
    switch (b.errorCode) {
    case XML_ERR_TAG_NAME_MISMATCH: {
        // "Opening and ending tag mismatch: OPEN line N and CLOSE"
        const std::size_t from = text.find("mismatch: ");
        const std::string open = nameAfter(text, "mismatch: ");
        const std::size_t after = from == std::string::npos ? 0 : from + 10 + open.size();
        const std::string line = nameAfter(text, " line ", after);
        const std::string close = nameAfter(text, " and ", after);
        return "element '" + open + "'" + (line.empty() ? "" : " (opened on line " + line + ")") +
               " is closed by '</" + close + ">'; every element ends with its own end tag";
    }
    case XML_ERR_TAG_NOT_FINISHED:
        return "the document ends before element '" + nameAfter(text, " in tag ") + "' is closed";
    case XML_ERR_DOCUMENT_END:
        return "there is more after the end of the document element; a document holds one 'drawable' element";
    case XML_ERR_LT_IN_ATTRIBUTE:
        return "a '<' inside an attribute value" + ofTag + "; write it as '&lt;'";
    case XML_ERR_ATTRIBUTE_NOT_STARTED:
        return "an attribute value" + ofTag + " without quotes around it";
    case XML_ERR_ATTRIBUTE_WITHOUT_VALUE:
        return "attribute '" + nameAfter(text, "for attribute ") + "' has no value (write name=\"value\")";
    case XML_ERR_ATTRIBUTE_REDEFINED:
        return "attribute '" + nameAfter(text, "Attribute ") + "' is written twice" + ofTag;
    case XML_ERR_ENTITYREF_SEMICOL_MISSING:
        return "an entity reference" + ofTag + " without its closing ';'";
    case XML_ERR_NAME_REQUIRED:
        if (text.find("EntityRef") != std::string::npos)
            return "a '&' that starts no entity reference" + ofTag + "; write it as '&amp;'";
        return "a '<' that starts no element" + in + "; write it as '&lt;', or fix the element's name";
    case XML_ERR_GT_REQUIRED:
        if (b.tag.empty()) return "a tag without its closing '>'" + in;
        [[fallthrough]];
    case XML_ERR_SPACE_REQUIRED:
        return "a broken start tag" + (b.tag.empty() ? in : " '" + b.tag + "'") + ": attributes are name=\"value\" with blanks between them, and the tag "
               "ends with '>' or '/>'";
    case XML_ERR_ATTRIBUTE_NOT_FINISHED:
        return "an attribute value" + ofTag + " that is not closed by its quote";
    case XML_ERR_INVALID_CHAR:
    case XML_ERR_INVALID_ENCODING:
        return text.find("UTF-8") != std::string::npos
                   ? "bytes that are not UTF-8" + in + "; save the file as UTF-8, or declare its encoding"
                   : "a character that XML does not allow" + in;
    case XML_ERR_INVALID_CHARREF:
    case XML_ERR_INVALID_DEC_CHARREF:
    case XML_ERR_INVALID_HEX_CHARREF:
        return "a character reference" + in + " to a character that XML does not allow";
    case XML_ERR_HYPHEN_IN_COMMENT:
        return "'--' inside a comment, which XML does not allow";
    case XML_ERR_COMMENT_NOT_FINISHED:
        return "a comment that is not closed by '-->'";
    case XML_ERR_CDATA_NOT_FINISHED:
        return "a CDATA section that is not closed by ']]>'";
    case XML_ERR_UNSUPPORTED_ENCODING:
    case XML_ERR_UNKNOWN_ENCODING:
        return "the XML declaration names an encoding the library's parser does not know";
    case XML_ERR_LTSLASH_REQUIRED:
    case XML_ERR_EQUAL_REQUIRED:
    case XML_ERR_LT_REQUIRED:
        return "a broken tag" + in;
    default:
        return "the text here is not well-formed XML" + in;
    }
}

// What the parser's stop means for the drawing, in the words of a document's author.
Problem stopProblem(const Builder& b) {
    Problem p;
    p.line = b.errorLine;
    p.column = b.errorColumn;
    const std::string& text = b.errorText;
    if (b.errorCode == XML_ERR_UNDECLARED_ENTITY || b.errorCode == XML_WAR_UNDECLARED_ENTITY) {
        // "Entity 'red' not defined"
        const std::size_t open = text.find('\''), close = text.rfind('\'');
        const std::string name = open != std::string::npos && close > open ? text.substr(open + 1, close - open - 1) : "";
        p.value = "&" + name + ";";
        p.message = "the entity reference '" + p.value +
                    "' ends the drawing here: the library's parser does not expand entities declared in the "
                    "document; write the value itself";
    } else if (b.errorCode == XML_ERR_INTERNAL_ERROR && text.find("depth") != std::string::npos) {
        // "Excessive depth in document: 256 use XML_PARSE_HUGE option"
        const std::size_t digits = text.find_first_of("0123456789");
        const std::string limit =
            digits == std::string::npos ? "" : text.substr(digits, text.find_first_not_of("0123456789", digits) - digits);
        p.message = "elements nest more than " + (limit.empty() ? std::string("the parser's limit of") : limit) +
                    " levels deep here; the library's parser stops at that depth, and the drawing ends here";
    } else {
        p.message = "not well-formed XML: " + malformation(b) + "; the library draws only what comes before";
    }
    return p;
}

// The encoding a zero byte near the start betrays, or empty.
std::string wideEncoding(const std::string& bytes) {
    auto at = [&bytes](std::size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0x100u; };
    if (at(0) == 0xFF && at(1) == 0xFE && at(2) == 0 && at(3) == 0) return "UTF-32 (little-endian)";
    if (at(0) == 0 && at(1) == 0 && at(2) == 0xFE && at(3) == 0xFF) return "UTF-32 (big-endian)";
    if (at(0) == 0xFF && at(1) == 0xFE) return "UTF-16 (little-endian)";
    if (at(0) == 0xFE && at(1) == 0xFF) return "UTF-16 (big-endian)";
    if (at(0) == '<' && at(1) == 0 && at(2) == 0 && at(3) == 0) return "UTF-32 (little-endian)";
    if (at(0) == 0 && at(1) == 0 && at(2) == 0 && at(3) == '<') return "UTF-32 (big-endian)";
    if (at(0) == '<' && at(1) == 0) return "UTF-16 (little-endian)";
    if (at(0) == 0 && at(1) == '<') return "UTF-16 (big-endian)";
    return "";
}

// The encoding an XML declaration at the very start names, and the column
// of its value; empty when there is none.
std::string declaredEncoding(const std::string& bytes, long& column) {
    if (bytes.compare(0, 5, "<?xml") != 0) return "";
    const std::size_t end = bytes.find("?>");
    const std::size_t name = bytes.find("encoding", 5);
    if (end == std::string::npos || name == std::string::npos || name > end) return "";
    std::size_t at = bytes.find_first_not_of(" \t\r\n", name + 8);
    if (at == std::string::npos || bytes[at] != '=') return "";
    at = bytes.find_first_not_of(" \t\r\n", at + 1);
    if (at == std::string::npos || (bytes[at] != '"' && bytes[at] != '\'')) return "";
    const std::size_t close = bytes.find(bytes[at], at + 1);
    if (close == std::string::npos || close > end) return "";
    // The value's first byte, as attribute problems are told.
    column = static_cast<long>(at + 1 - (bytes.rfind('\n', at) == std::string::npos ? 0 : bytes.rfind('\n', at) + 1)) + 1;
    return bytes.substr(at + 1, close - at - 1);
}

// An encoding of one byte a character, the kind a UTF-8 file is mistaken for.
bool oneByteEncoding(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (const char* family : {"ISO-8859-", "ISO8859", "ISO_8859", "LATIN", "L1", "WINDOWS-125", "CP125"})
        if (name.rfind(family, 0) == 0) return true;
    return false;
}

// The length of the UTF-8 sequence of more than one byte at `at`, or 0.
std::size_t utf8SequenceAt(const std::string& bytes, std::size_t at) {
    const unsigned char lead = static_cast<unsigned char>(bytes[at]);
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || at + length > bytes.size()) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(bytes[at + i]) & 0xC0) != 0x80) return 0;
    return length;
}

// A file declared in a one-byte encoding whose bytes above 127 all make
// UTF-8 characters was saved as UTF-8: the parser turns each of those
// characters into two or more.
bool misdeclared(const std::string& bytes, Problem& problem) {
    long column = 0;
    const std::string declared = declaredEncoding(bytes, column);
    if (declared.empty() || !oneByteEncoding(declared)) return false;
    std::size_t first = std::string::npos, firstLength = 0;
    for (std::size_t i = bytes.find("?>"); i < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) continue;
        const std::size_t length = utf8SequenceAt(bytes, i);
        if (length == 0) return false;  // not UTF-8 after all
        if (first == std::string::npos) first = i, firstLength = length;
        i += length - 1;
    }
    if (first == std::string::npos) return false;
    const std::string character = bytes.substr(first, firstLength);
    std::string upper = declared;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // Each byte read as the ISO-8859-1 character of that number, as UTF-8.
    std::string readAs;
    for (const unsigned char c : character) readAs += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    const bool latin1 = upper == "ISO-8859-1" || upper == "LATIN1" || upper == "ISO_8859-1" || upper == "L1";
    problem.line = 1;
    problem.column = column;
    problem.attribute = "encoding";
    problem.value = declared;
    problem.warning = true;
    problem.message = "the XML declaration says encoding '" + declared + "', but the file is saved as UTF-8 ('" +
                      character + "' on line " +
                      std::to_string(1 + std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(first), '\n')) +
                      "); the library reads each such character as " +
                      (latin1 ? "'" + readAs + "'" : std::string("two or more")) +
                      ", in ids and text alike; declare encoding='UTF-8', or save the file as " + declared;
    return true;
}

}  // namespace

// The widest column an element's extra field holds; a wider one is not told.
constexpr long kMaxElementColumn = 0xFFFF;

NodePlace placeOf(const xmlNode* node) {
    const auto packed = reinterpret_cast<std::uintptr_t>(node ? node->_private : nullptr);
    if (packed == 0) return {node ? xmlGetLineNo(node) : 0, 1};
    // A line in the upper bits, the sibling index in the lower 24 (wider
    // indexes are kept modulo, as only messages show them).
    const long column = node->type == XML_ELEMENT_NODE ? static_cast<long>(node->extra) : 0;
    return {static_cast<long>(packed >> 24), static_cast<std::uint32_t>(packed & 0xFFFFFF), column};
}

void setPlace(xmlNode* node, long line, std::uint32_t index, long column) {
    const std::uintptr_t packed = (static_cast<std::uintptr_t>(line) << 24) | (index & 0xFFFFFF);
    node->_private = reinterpret_cast<void*>(packed);
    if (node->type == XML_ELEMENT_NODE)
        node->extra = static_cast<unsigned short>(column > 0 && column <= kMaxElementColumn ? column : 0);
}

// A line in the upper bits, the column in the lower 24 (a wider column is
// not told).
constexpr int kColumnBits = 24;
constexpr long kMaxColumn = (1L << kColumnBits) - 1;

AttributePlace placeOf(const xmlAttr* attribute) {
    const auto packed = reinterpret_cast<std::uintptr_t>(attribute ? attribute->_private : nullptr);
    return {static_cast<long>(packed >> kColumnBits), static_cast<long>(packed & kMaxColumn)};
}

void setPlace(xmlAttr* attribute, long line, long column) {
    if (line <= 0) return;
    const std::uintptr_t packed = (static_cast<std::uintptr_t>(line) << kColumnBits) |
                                  static_cast<std::uintptr_t>(column > kMaxColumn ? 0 : column);
    attribute->_private = reinterpret_cast<void*>(packed);
}

std::string pathOf(const xmlNode* element) {
    std::vector<const xmlNode*> chain;
    for (const xmlNode* n = element; n && n->type == XML_ELEMENT_NODE; n = n->parent) chain.push_back(n);
    std::string path;
    for (auto n = chain.rbegin(); n != chain.rend(); ++n) {
        path += "/";
        path += reinterpret_cast<const char*>((*n)->name);
        if (*n != chain.back()) path += "[" + std::to_string(placeOf(*n).index) + "]";
    }
    return path;
}

std::string nearestId(const xmlNode* element) {
    for (const xmlNode* n = element; n && n->type == XML_ELEMENT_NODE; n = n->parent) {
        if (xmlAttr* id = xmlHasNsProp(n, reinterpret_cast<const xmlChar*>("id"), nullptr)) {
            xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNode*>(id));
            const char* begin = value ? reinterpret_cast<const char*>(value) : "";
            // The id as the library records it for the host.
            std::string out = Attribute{"id", begin, begin + std::strlen(begin)}.verbatimText();
            xmlFree(value);
            return out;
        }
    }
    return "";
}

bool openAtStop(const Reading& reading, const xmlNode* node) {
    for (const xmlNode* n = reading.stopAt; n; n = n->parent)
        if (n == node) return true;
    return false;
}

Reading readAsLibrary(const std::string& bytes) {
    Reading reading;
    const std::size_t zero = bytes.find('\0');
    const std::size_t length = zero == std::string::npos ? bytes.size() : zero;
    if (zero != std::string::npos) {
        reading.zeroByte = true;
        reading.zero.line = 1 + static_cast<long>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(zero), '\n'));
        const std::string wide = wideEncoding(bytes);
        if (!wide.empty())
            reading.zero.message = "the file is in " + wide +
                                   "; the library reads the text only up to its first zero byte and draws nothing; "
                                   "save it as UTF-8";
        else
            reading.zero.message = "a zero byte at offset " + std::to_string(zero) +
                                   ": the library reads the text only up to it and draws only what comes before";
    }
    if (length == 0) return reading;  // the library makes no parser callback either
    reading.misdeclared = misdeclared(bytes.substr(0, length), reading.encoding);

    Builder b;
    SaxParser parser;
    b.parser = &parser;
    b.text = &bytes;
    b.doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    if (b.doc == nullptr) return reading;
    const xmlSAXHandler sax = saxCallbacks(onStart, onEnd, onCharacters);
    // The parse the library's own draw is checked against, with libxml2's
    // reports of what went wrong, which a draw silences, handed to onError.
    const ParseEnd end = parser.parse(bytes.data(), static_cast<std::int32_t>(length), sax, &b, Feeding::FreshPull,
                                      ParserMessages{onError, &b});
    b.parser = nullptr;
    // A fatal error stops the callbacks, and the drawing with them.
    const bool stopped = end.stopped;
    if (stopped && !b.haveError) b.errorLine = end.line;

    reading.doc.reset(b.doc);
    if (xmlDocGetRootElement(b.doc) == nullptr) reading.doc.reset();
    // A zero byte after a whole document, with nothing but white space and
    // zeros behind it, costs the drawing nothing.
    if (!stopped && reading.zeroByte &&
        bytes.find_first_not_of(std::string(" \t\r\n\0", 5), zero) == std::string::npos)
        reading.zeroByte = false;
    if (stopped) {
        reading.stopped = true;
        reading.stop = stopProblem(b);
        if (reading.doc == nullptr && blank(reinterpret_cast<const xmlChar*>(bytes.data()), static_cast<int>(length))) {
            reading.stop = Problem{};
            reading.stop.line = 1;
            reading.stop.message = "the document is empty; the library draws nothing";
        }
        reading.stopAt = b.current;
    }
    return reading;
}

}  // namespace check
}  // namespace zodraw
