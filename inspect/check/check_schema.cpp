/*
 * Puts questions about one value or one element to libxml2 as small RELAX NG validations.
 * PatternProbe copies the schema document, places the pattern in question under its start,
 * compiles that through compileSchema and caches the result by pattern node and use. accepts then
 * wraps the value in a one-element document and runs validate on it, while level hands the
 * compiled schema to its caller. Compiling and validating both report through one callback into a
 * vector of messages, and the string helpers convert libxml2's text and shape what messages show.
 */
#include "inspect/check/check_schema.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "xml/xml_parser.h"

namespace zodraw {
namespace check {

// A const at namespace scope is private to its file unless first declared extern, so the header's
// declarations must come before these definitions.
const char kRelaxNgNamespace[] = "http://relaxng.org/ns/structure/1.0";
const char kAnnotationNamespace[] = "http://relaxng.org/ns/compatibility/annotations/1.0";
const char kCheckNamespace[] = "urn:zodrawstream:check";

namespace {

// Values quoted in messages are cut to this many bytes.
constexpr std::size_t kQuotedValueBytes = 40;

void collect(void* data, XmlErrorArgument error) {
    if (error == nullptr || data == nullptr) return;
    Message m;
    m.code = error->code;
    m.line = error->line;
    // The node is borrowed and may be used only while its tree lives; the text is copied, as the
    // error record belongs to libxml2.
    m.node = static_cast<xmlNode*>(error->node);
    m.text = trimmed(error->message ? error->message : "");
    static_cast<std::vector<Message>*>(data)->push_back(m);
}

// Reduces every element pattern below `node`, except `keep`, to an empty
// element of the same name.
void hollow(xmlNode* node, const xmlNode* keep, xmlNs* ns) {
    for (xmlNode* child = node->children; child; child = child->next) {
        if (!isRng(child)) continue;
        // Compares pointers, so keep must be a node of this very tree, not the one it was copied
        // from.
        if (isRng(child, "element") && child != keep) {
            // A name class stands first when there is no name attribute.
            xmlNode* content = child->children;
            if (!xmlHasProp(child, xml("name")))
                while (content && !isRng(content)) content = content->next;
            // The name class has to stay or the pattern would lose its name, so removal starts
            // after it. With a name attribute, everything inside goes.
            if (content && !xmlHasProp(child, xml("name"))) content = content->next;
            while (content) {
                xmlNode* next = content->next;
                xmlUnlinkNode(content);
                xmlFreeNode(content);
                content = next;
            }
            // An element pattern needs some content, hence an explicit empty.
            xmlNewChild(child, ns, xml("empty"), nullptr);
        } else {
            hollow(child, keep, ns);
        }
    }
}

}  // namespace

std::string text(const xmlChar* s) { return s == nullptr ? std::string() : reinterpret_cast<const char*>(s); }
const xmlChar* xml(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

bool isRng(const xmlNode* node, const char* name) {
    return node != nullptr && node->type == XML_ELEMENT_NODE && node->ns != nullptr &&
           text(node->ns->href) == kRelaxNgNamespace && (name == nullptr || text(node->name) == name);
}

std::string attributeOf(const xmlNode* node, const char* name, const char* ns) {
    xmlChar* value = ns ? xmlGetNsProp(node, xml(name), xml(ns)) : xmlGetNoNsProp(node, xml(name));
    // A missing attribute gives null and so an empty string, just like one that is present but
    // empty; use xmlHasProp to tell them apart.
    std::string out = text(value);
    xmlFree(value);
    return out;
}

std::string contentOf(const xmlNode* node) {
    xmlChar* value = xmlNodeGetContent(node);
    std::string out = text(value);
    xmlFree(value);
    return out;
}

std::string trimmed(const std::string& s) {
    const std::size_t begin = s.find_first_not_of(" \t\r\n");
    // Blank input must leave here, since substr throws when it starts at npos. For " a b " begin
    // is 1 and the last hit 3, so three characters remain.
    if (begin == std::string::npos) return "";
    return s.substr(begin, s.find_last_not_of(" \t\r\n") - begin + 1);
}

std::string quoted(const std::string& value) {
    std::string shown = value.size() > kQuotedValueBytes ? value.substr(0, kQuotedValueBytes) + "..." : value;
    for (char& c : shown)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return "'" + shown + "'";
}

// "; did you mean 'X'?" to end a message, or nothing.
std::string suggestion(const std::string& wrong, const std::vector<std::string>& candidates) {
    const std::string best = closest(wrong, candidates);
    return best.empty() ? "" : "; did you mean '" + best + "'?";
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + names[i];
    return out;
}


SchemaPtr compileSchema(xmlDoc* doc, std::vector<Message>& errors) {
    xmlRelaxNGParserCtxtPtr context = xmlRelaxNGNewDocParserCtxt(doc);  // copies the document
    if (context == nullptr) return nullptr;
    xmlRelaxNGSetParserStructuredErrors(context, collect, &errors);
    // Null when the schema does not compile, with the reasons left in errors.
    SchemaPtr schema(xmlRelaxNGParse(context));
    xmlRelaxNGFreeParserCtxt(context);
    return schema;
}

// 0 when valid; the validator's messages in `errors`.
int validate(xmlRelaxNG* schema, xmlDoc* doc, std::vector<Message>* errors) {
    std::vector<Message> ignored;
    xmlRelaxNGValidCtxtPtr context = xmlRelaxNGNewValidCtxt(schema);
    if (context == nullptr) return -1;
    xmlRelaxNGSetValidStructuredErrors(context, collect, errors ? errors : &ignored);
    const int result = xmlRelaxNGValidateDoc(context, doc);
    xmlRelaxNGFreeValidCtxt(context);
    return result;
}


bool PatternProbe::accepts(const ValuePattern& pattern, bool asAttribute, const std::string& value) {
    // The first node stands for the whole list in the cache, so two patterns that start with the
    // same node must hold the same nodes.
    const xmlNode* key = pattern.nodes.empty() ? nullptr : pattern.nodes.front();
    xmlRelaxNG* schema = compiled(key, asAttribute ? Use::Attribute : Use::Text, pattern.nodes);
    if (schema == nullptr) return true;  // no verdict: do not report
    DocPtr doc(xmlNewDoc(xml("1.0")));
    xmlNode* root = xmlNewDocNode(doc.get(), nullptr, xml("probe"), nullptr);
    xmlDocSetRootElement(doc.get(), root);
    // The value 12 becomes either <probe value="12"/> or <probe>12</probe>; the names must match
    // those that compiled gives its patterns.
    if (asAttribute)
        xmlNewProp(root, xml("value"), xml(value.c_str()));
    else
        xmlAddChild(root, xmlNewDocTextLen(doc.get(), xml(value.data()), static_cast<int>(value.size())));
    return validate(schema, doc.get(), nullptr) == 0;
}

xmlRelaxNG* PatternProbe::level(const xmlNode* elementPattern) {
    if (elementPattern == nullptr) return nullptr;
    return compiled(elementPattern, Use::Level, {elementPattern});
}

xmlRelaxNG* PatternProbe::compiled(const xmlNode* key, Use use, const std::vector<const xmlNode*>& nodes) {
    auto found = cache_.find({key, use});
    // A stored null counts as found, so a pattern that failed to compile is not tried again. The
    // cache keeps ownership of what is returned.
    if (found != cache_.end()) return found->second.get();

    // The whole document is copied because the pattern may refer to defines elsewhere in it, and
    // the edits below must not touch the real schema.
    DocPtr probe(xmlCopyDoc(schemaDoc_, 1));
    xmlNode* grammar = xmlDocGetRootElement(probe.get());
    xmlNs* ns = xmlSearchNsByHref(probe.get(), grammar, xml(kRelaxNgNamespace));
    xmlNode* start = nullptr;
    for (xmlNode* child = grammar->children; child; child = child->next)
        if (isRng(child, "start")) start = child;
    SchemaPtr schema;
    if (start != nullptr) {
        // Empties start so that the pattern under test is the sole way for a document to begin.
        while (start->children) {
            xmlNode* old = start->children;
            xmlUnlinkNode(old);
            xmlFreeNode(old);
        }
        xmlNode* holder = start;
        if (use != Use::Level) {
            holder = xmlNewChild(start, ns, xml("element"), nullptr);
            xmlNewProp(holder, xml("name"), xml("probe"));
        }
        if (use == Use::Attribute) {
            holder = xmlNewChild(holder, ns, xml("attribute"), nullptr);
            xmlNewProp(holder, xml("name"), xml("value"));
        }
        xmlNode* kept = nullptr;
        for (const xmlNode* node : nodes)
            kept = xmlAddChild(holder, xmlDocCopyNode(const_cast<xmlNode*>(node), probe.get(), 1));
        if (use == Use::Level) {
            // The original of the kept element is still in the copied grammar and is hollowed too,
            // so an element that refers to itself accepts itself as an empty child.
            hollow(grammar, kept, ns);
            if (kept) hollow(kept, nullptr, ns);
        }
        std::vector<Message> ignored;
        schema = compileSchema(probe.get(), ignored);
    }
    return (cache_[{key, use}] = std::move(schema)).get();
}

}  // namespace check
}  // namespace zodraw
