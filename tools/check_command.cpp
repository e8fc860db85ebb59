// zodraw check: validates a document against the language's RELAX NG schema
// with libxml2's validator and prints one line per problem.
//
// libxml2's validator stops at the first element it rejects and says little
// about why ("failed to validate attributes"). So the check runs it in
// rounds: after each rejection it looks at the rejected element with what
// the schema itself says (its attributes, their value patterns, its required
// children), reports each problem, repairs the tree in memory (drops the
// misplaced element, puts the schema's example value in place of a bad one,
// adds a missing child) and validates again, until the document passes.
// Every verdict on a value still comes from the validator: a value is tried
// against a small schema made of the attribute's own pattern.
#include <libxml/parser.h>
#include <libxml/relaxng.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "tools/commands.h"
#include "tools/options.h"

namespace zodraw {

// The schema compiled into the tool (generated from schema/zodraw.rng).
extern const unsigned char kEmbeddedSchema[];
extern const std::size_t kEmbeddedSchemaSize;

namespace {

const char kCheckUsage[] =
    "usage: zodraw check [--schema RNG] [FILE]\n"
    "\n"
    "Validate FILE (or standard input for '-' or no FILE) against the RELAX NG\n"
    "schema of the drawing language and print one line per problem, as\n"
    "FILE:LINE: message. The exit status is 1 when there are problems, 0 when\n"
    "the document is clean. --schema validates against another schema file.\n";

// Compared by full URI, so the schema may bind any prefix, or none, to the RELAX NG namespace.
const char kRelaxNgNamespace[] = "http://relaxng.org/ns/structure/1.0";
const char kAnnotationNamespace[] = "http://relaxng.org/ns/compatibility/annotations/1.0";
// Marks the attribute 'example' on a define, which supplies the value used to repair a bad or
// missing one.
const char kCheckNamespace[] = "urn:zodrawstream:check";

// Each round repairs at least one thing; a document needs at most about one
// round per element and attribute, and no sane document has this many.
constexpr int kMaxRounds = 100000;
// Values quoted in messages are cut to this many bytes.
constexpr std::size_t kQuotedValueBytes = 40;
// Names this close to a known one are suggested in its place.
constexpr std::size_t kSuggestionDistance = 2;
// An element mended this often and still rejected is taken out instead;
// each mending fixes every problem of one kind, and there are five kinds.
constexpr int kMaxRepairsPerElement = 8;
// Elements are looked at on their own at most this many levels down; the
// language nests deeper only through graphics inside graphics.
constexpr int kMaxDepth = 256;

// The structured error callback's argument became const in libxml2 2.12.
#if LIBXML_VERSION >= 21200
using ErrorArgument = const xmlError*;
#else
using ErrorArgument = xmlErrorPtr;
#endif

// A null string becomes an empty one, so callers can't tell an absent libxml2 string from an empty
// one.
std::string text(const xmlChar* s) { return s == nullptr ? std::string() : reinterpret_cast<const char*>(s); }
const xmlChar* xml(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

bool isRng(const xmlNode* node, const char* name = nullptr) {
    return node != nullptr && node->type == XML_ELEMENT_NODE && node->ns != nullptr &&
           text(node->ns->href) == kRelaxNgNamespace && (name == nullptr || text(node->name) == name);
}

// Without ns only an attribute in no namespace is found. A missing attribute and an empty one both
// give "", so code that must tell them apart asks xmlHasNsProp as well.
std::string attributeOf(const xmlNode* node, const char* name, const char* ns = nullptr) {
    xmlChar* value = ns ? xmlGetNsProp(node, xml(name), xml(ns)) : xmlGetNoNsProp(node, xml(name));
    std::string out = text(value);
    // libxml2 hands out an allocated copy of the value, which has to be released with xmlFree once
    // the std::string holds its own.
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
    if (begin == std::string::npos) return "";
    // At least one non-blank character exists here, so find_last_not_of can't fail. For "  ab "
    // begin is 2, the last is 3, and the length is 2.
    return s.substr(begin, s.find_last_not_of(" \t\r\n") - begin + 1);
}

std::string quoted(const std::string& value) {
    // A value of 40 bytes is shown whole; one of 41 bytes is shown as its first 40 followed by
    // three dots.
    std::string shown = value.size() > kQuotedValueBytes ? value.substr(0, kQuotedValueBytes) + "..." : value;
    // A line break inside a value would split the message and break the promise of one line per
    // problem.
    for (char& c : shown)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return "'" + shown + "'";
}

// Folds ASCII letters only, independent of the locale; other bytes, those of UTF-8 sequences
// included, pass unchanged.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Levenshtein distance with a single row of the table. Before pass i, row[j] is the distance from
// the first i - 1 characters of a to the first j of b; after it, the distance from the first i.
// "colr" against "color" gives 1, one insertion.
std::size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The old row[j] is saved before it is overwritten, because the next column needs it
            // as its diagonal neighbour.
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The known name closest to a wrong one, or nothing.
std::string closest(const std::string& wrong, const std::vector<std::string>& candidates) {
    const std::string key = lower(trimmed(wrong));
    std::string best;
    // Starts one above the limit, so the strict comparison below admits distances 0 to 2 and
    // returns an empty string when nothing is that close.
    std::size_t bestDistance = kSuggestionDistance + 1;
    for (const std::string& candidate : candidates) {
        // A difference in case or surrounding blanks alone counts as 0. " RED" against "red" would
        // otherwise be 4 edits away and get no suggestion.
        const std::size_t d = lower(candidate) == key ? 0 : editDistance(wrong, candidate);
        // On a tie the earlier candidate stays. A candidate equal to the wrong name is passed
        // over, since suggesting the same spelling helps nobody.
        if (d < bestDistance && candidate != wrong) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best;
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

struct DocDeleter {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocDeleter>;
struct SchemaDeleter {
    void operator()(xmlRelaxNG* s) const { xmlRelaxNGFree(s); }
};
using SchemaPtr = std::unique_ptr<xmlRelaxNG, SchemaDeleter>;

struct Message {
    int code = 0;
    long line = 0;
    xmlNode* node = nullptr;
    std::string text;
};

// Callback for libxml2, with data pointing at the vector to fill. The error is only lent for the
// duration of the call, so its text is copied. The node pointer is not a copy: a Message must not
// be followed to its node after that tree is freed.
void collect(void* data, ErrorArgument error) {
    if (error == nullptr || data == nullptr) return;
    Message m;
    m.code = error->code;
    m.line = error->line;
    m.node = static_cast<xmlNode*>(error->node);
    // libxml2 ends its messages with a newline, which would break the one-line output.
    m.text = trimmed(error->message ? error->message : "");
    static_cast<std::vector<Message>*>(data)->push_back(m);
}

// Null when the schema doesn't compile; the reasons are then appended to errors, behind whatever
// the vector already holds.
SchemaPtr compileSchema(xmlDoc* doc, std::vector<Message>& errors) {
    xmlRelaxNGParserCtxtPtr context = xmlRelaxNGNewDocParserCtxt(doc);  // copies the document
    if (context == nullptr) return nullptr;
    xmlRelaxNGSetParserStructuredErrors(context, collect, &errors);
    // The compiled schema doesn't need the parser context, so the context can be freed right after
    // this and the schema returned alone.
    SchemaPtr schema(xmlRelaxNGParse(context));
    xmlRelaxNGFreeParserCtxt(context);
    return schema;
}

// 0 when valid; the validator's messages in `errors`.
int validate(xmlRelaxNG* schema, xmlDoc* doc, std::vector<Message>* errors) {
    // A collector is installed even when the caller wants no messages, which keeps libxml2 from
    // printing them through its default handler.
    std::vector<Message> ignored;
    xmlRelaxNGValidCtxtPtr context = xmlRelaxNGNewValidCtxt(schema);
    // A negative result means that validation could not be carried out. Callers that compare with
    // 0 treat it as not valid.
    if (context == nullptr) return -1;
    xmlRelaxNGSetValidStructuredErrors(context, collect, errors ? errors : &ignored);
    const int result = xmlRelaxNGValidateDoc(context, doc);
    xmlRelaxNGFreeValidCtxt(context);
    return result;
}

// ---------------------------------------------------------------------------
// What the schema says about each element, read from the schema document.

struct ValuePattern {
    // These point into the schema document, which has to outlive the pattern. PatternProbe copies
    // them into its small schemas.
    std::vector<const xmlNode*> nodes;  // the pattern, as it stands in the schema
    std::string description;            // "a point (...)", "one of A, B"
    std::vector<std::string> keywords;  // the values of a choice of values
    // Kept apart from example because an empty string can be a legitimate example.
    bool haveExample = false;
    std::string example;
};

struct AttributeRule {
    std::string name;
    // True only if every wrapper between the element and the attribute demands it; one optional or
    // choice on the way makes it false.
    bool required = false;
    ValuePattern value;
};

struct ElementRule {
    std::vector<AttributeRule> attributes;
    bool hasText = false;  // the content is a value (a point, Base64 text)
    ValuePattern textValue;
    // A vector and not a map, because the order decides in which order missing children are
    // inserted.
    std::vector<std::pair<std::string, int>> requiredChildren;  // name, least count, in schema order
    std::vector<std::string> allowedChildren;
};

// Reads the schema tree once, in the constructor, and answers by element name afterwards. It keeps
// pointers into the document and doesn't own it. Rules go by name alone, so two element patterns
// with one name share the rule of the first.
class SchemaModel {
public:
    explicit SchemaModel(xmlDoc* schemaDoc) : doc_(schemaDoc) {
        const xmlNode* root = xmlDocGetRootElement(doc_);
        // Indexing has to be finished before any element is read, because a ref may name a define
        // that stands further down in the schema.
        index(root);
        for (auto& [name, node] : elementNodes_) rules_[name] = readElement(node);
    }

    // Null for a name the schema doesn't know. The pointer stays good for the life of the model,
    // as rules_ isn't changed after construction.
    const ElementRule* rule(const std::string& name) const {
        auto found = rules_.find(name);
        return found == rules_.end() ? nullptr : &found->second;
    }
    const xmlNode* elementPattern(const std::string& name) const {
        auto found = elementNodes_.find(name);
        return found == elementNodes_.end() ? nullptr : found->second;
    }
    // In alphabetical order, as the map holds them, so a tie between equally close suggestions
    // goes to the alphabetically first name.
    std::vector<std::string> elementNames() const {
        std::vector<std::string> names;
        for (const auto& entry : rules_) names.push_back(entry.first);
        return names;
    }
    xmlDoc* doc() const { return doc_; }

private:
    void index(const xmlNode* node) {
        for (const xmlNode* child = node ? node->children : nullptr; child; child = child->next) {
            // A repeated define name replaces the earlier entry, whereas emplace below keeps the
            // first element of a name.
            if (isRng(child, "define")) defines_[attributeOf(child, "name")] = child;
            if (isRng(child, "element") && !attributeOf(child, "name").empty())
                elementNodes_.emplace(attributeOf(child, "name"), child);
            // Goes into every child, annotations and patterns alike, so elements written deep
            // inside groups or other elements are found too.
            index(child);
        }
    }

    // The pattern children of a node: RELAX NG elements only, annotations skipped.
    static std::vector<const xmlNode*> patterns(const xmlNode* node) {
        std::vector<const xmlNode*> out;
        for (const xmlNode* child = node->children; child; child = child->next)
            if (isRng(child)) out.push_back(child);
        return out;
    }

    const xmlNode* define(const xmlNode* ref) const {
        auto found = defines_.find(attributeOf(ref, "name"));
        return found == defines_.end() ? nullptr : found->second;
    }

    // The element a define stands for, when it is just one element.
    const xmlNode* elementOfRef(const xmlNode* ref) const {
        const xmlNode* d = define(ref);
        if (d == nullptr) return nullptr;
        const std::vector<const xmlNode*> p = patterns(d);
        // A define with two elements, or with one element inside a choice, gives null.
        // countRequired and collectAllowed then look through the define instead of treating it as
        // one child.
        return p.size() == 1 && isRng(p[0], "element") ? p[0] : nullptr;
    }

    static void addKeywords(const xmlNode* choice, ValuePattern& value) {
        for (const xmlNode* v : patterns(choice))
            if (isRng(v, "value")) value.keywords.push_back(contentOf(v));
    }

    // Derives the words for messages and the repair value from a pattern. It only understands a
    // single node that is a ref, a choice or a value; anything else, or several nodes together,
    // keeps "valid here" and has no example. Whether a value matches is not decided here but by
    // PatternProbe.
    ValuePattern readValue(std::vector<const xmlNode*> nodes) const {
        ValuePattern value;
        value.nodes = nodes;
        value.description = "valid here";
        if (nodes.size() != 1) return value;
        const xmlNode* p = nodes[0];
        if (isRng(p, "ref")) {
            if (const xmlNode* d = define(p)) {
                // If the define carries several annotation elements, the last one supplies the
                // description.
                for (const xmlNode* child = d->children; child; child = child->next)
                    if (child->type == XML_ELEMENT_NODE && child->ns && text(child->ns->href) == kAnnotationNamespace)
                        value.description = trimmed(contentOf(child));
                // Presence is tested separately because attributeOf returns "" both for example=""
                // and for no example at all.
                if (xmlHasNsProp(d, xml("example"), xml(kCheckNamespace))) {
                    value.haveExample = true;
                    value.example = attributeOf(d, "example", kCheckNamespace);
                }
                // A choice behind a ref supplies keywords for suggestions only; its description
                // and example still come from the define itself.
                const std::vector<const xmlNode*> inner = patterns(d);
                if (inner.size() == 1 && isRng(inner[0], "choice")) addKeywords(inner[0], value);
            }
        } else if (isRng(p, "choice")) {
            // For a choice of the values A and B written in place, this yields the description
            // "one of A, B" and the example A.
            addKeywords(p, value);
            if (!value.keywords.empty()) {
                value.description = "one of " + joined(value.keywords);
                value.haveExample = true;
                value.example = value.keywords.front();
            }
        } else if (isRng(p, "value")) {
            value.keywords.push_back(contentOf(p));
            value.description = "'" + contentOf(p) + "'";
            value.haveExample = true;
            value.example = contentOf(p);
        }
        return value;
    }

    // Tells whether a pattern describes text instead of child elements. Refs are followed through
    // defines that hold a single pattern. A choice counts only when reached through a define, not
    // when it is written directly in the element.
    bool isValuePattern(const xmlNode* p) const {
        if (isRng(p, "data") || isRng(p, "value") || isRng(p, "text") || isRng(p, "list")) return true;
        if (isRng(p, "ref") && elementOfRef(p) == nullptr) {
            const xmlNode* d = define(p);
            if (d == nullptr) return false;
            const std::vector<const xmlNode*> inner = patterns(d);
            return inner.size() == 1 && (isValuePattern(inner[0]) || isRng(inner[0], "choice"));
        }
        return false;
    }

    // Walks the wrappers around attributes and carries along whether they are still mandatory. The
    // caller starts with true.
    void readAttributes(const xmlNode* node, bool required, ElementRule& rule) const {
        for (const xmlNode* p : patterns(node)) {
            if (isRng(p, "attribute")) {
                AttributeRule a;
                a.name = attributeOf(p, "name");
                a.required = required;
                a.value = readValue(patterns(p));
                rule.attributes.push_back(a);
            } else if (isRng(p, "group") || isRng(p, "interleave")) {
                readAttributes(p, required, rule);
            } else if (isRng(p, "optional") || isRng(p, "zeroOrMore") || isRng(p, "oneOrMore") || isRng(p, "choice")) {
                // Of these four only oneOrMore leaves a mandatory attribute mandatory. Once the
                // flag is false, no inner wrapper can raise it again.
                readAttributes(p, required && isRng(p, "oneOrMore"), rule);
            }
        }
    }

    // Counts the least number of each child. Optional, zeroOrMore and choice match no branch, so
    // nothing inside them is counted as required. Two mandatory refs to the same element give 2,
    // and a oneOrMore adds 1.
    void countRequired(const xmlNode* node, ElementRule& rule) const {
        for (const xmlNode* p : patterns(node)) {
            std::string child;
            if (isRng(p, "element")) child = attributeOf(p, "name");
            else if (isRng(p, "ref") && elementOfRef(p)) child = attributeOf(elementOfRef(p), "name");
            if (!child.empty()) {
                auto found = std::find_if(rule.requiredChildren.begin(), rule.requiredChildren.end(),
                                          [&child](const auto& entry) { return entry.first == child; });
                if (found == rule.requiredChildren.end()) rule.requiredChildren.emplace_back(child, 1);
                else ++found->second;
            } else if (isRng(p, "group") || isRng(p, "interleave") || isRng(p, "oneOrMore") || isRng(p, "mixed")) {
                countRequired(p, rule);
            } else if (isRng(p, "ref") && define(p)) {
                // This recursion ends because RELAX NG lets a define refer back to itself only
                // through an element, and elements are counted here without being entered.
                countRequired(define(p), rule);
            }
        }
    }

    // Gathers every child name that can occur, whatever wraps it, so unlike countRequired it also
    // enters optional, zeroOrMore and choice. Names keep schema order and appear once, which is
    // how messages list them.
    void collectAllowed(const xmlNode* node, std::set<const xmlNode*>& seen, ElementRule& rule) const {
        for (const xmlNode* p : patterns(node)) {
            std::string child;
            if (isRng(p, "element")) child = attributeOf(p, "name");
            else if (isRng(p, "ref") && elementOfRef(p)) child = attributeOf(elementOfRef(p), "name");
            if (!child.empty()) {
                if (std::find(rule.allowedChildren.begin(), rule.allowedChildren.end(), child) ==
                    rule.allowedChildren.end())
                    rule.allowedChildren.push_back(child);
            } else if (isRng(p, "ref")) {
                const xmlNode* d = define(p);
                // Each define is entered once per element. That saves repeated work where several
                // patterns refer to the same group and bounds the walk over the defines.
                if (d && seen.insert(d).second) collectAllowed(d, seen, rule);
            } else if (!isRng(p, "attribute")) {
                collectAllowed(p, seen, rule);
            }
        }
    }

    ElementRule readElement(const xmlNode* element) const {
        ElementRule rule;
        readAttributes(element, true, rule);
        std::vector<const xmlNode*> content;
        // Sets aside the patterns that only carry attributes. An optional attribute followed by a
        // ref to a data define leaves just the ref, so the element is recognised as holding a text
        // value.
        for (const xmlNode* p : patterns(element)) {
            const std::vector<const xmlNode*> inner = patterns(p);
            const bool attributeOnly = isRng(p, "attribute") ||
                                       ((isRng(p, "optional") || isRng(p, "zeroOrMore")) && !inner.empty() &&
                                        std::all_of(inner.begin(), inner.end(),
                                                    [](const xmlNode* q) { return isRng(q, "attribute"); }));
            if (!attributeOnly && !isRng(p, "empty")) content.push_back(p);
        }
        // Two or more content patterns, or one that leads to child elements, leave hasText false,
        // and content() then looks for missing children instead.
        if (content.size() == 1 && isValuePattern(content[0])) {
            rule.hasText = true;
            rule.textValue = readValue(content);
        }
        countRequired(element, rule);
        std::set<const xmlNode*> seen;
        collectAllowed(element, seen, rule);
        return rule;
    }

    xmlDoc* doc_;
    std::map<std::string, const xmlNode*> defines_;
    std::map<std::string, const xmlNode*> elementNodes_;
    std::map<std::string, ElementRule> rules_;
};

// Small schemas made of one pattern of the real schema, so that the
// validator itself judges a single value, or a single element on its own.
class PatternProbe {
public:
    // The schema document is borrowed and must outlive the probe, since cache keys and patterns
    // are nodes of it.
    explicit PatternProbe(xmlDoc* schemaDoc) : schemaDoc_(schemaDoc) {}

    // True when value matches the pattern, as an attribute value or as text.
    bool accepts(const ValuePattern& pattern, bool asAttribute, const std::string& value) {
        // The first node is enough to identify a pattern, because a node stands in just one place
        // of the schema. Patterns without nodes share the null key.
        const xmlNode* key = pattern.nodes.empty() ? nullptr : pattern.nodes.front();
        // The value is wrapped as <probe value="..."/> or <probe>...</probe>, the same shape that
        // compiled() builds into the schema for that use.
        xmlRelaxNG* schema = compiled(key, asAttribute ? Use::Attribute : Use::Text, pattern.nodes);
        if (schema == nullptr) return true;  // no verdict: do not report
        DocPtr doc(xmlNewDoc(xml("1.0")));
        xmlNode* root = xmlNewDocNode(doc.get(), nullptr, xml("probe"), nullptr);
        xmlDocSetRootElement(doc.get(), root);
        if (asAttribute)
            xmlNewProp(root, xml("value"), xml(value.c_str()));
        else
            xmlAddChild(root, xmlNewDocTextLen(doc.get(), xml(value.data()), static_cast<int>(value.size())));
        return validate(schema, doc.get(), nullptr) == 0;
    }

    // Validates a copy of `element` alone against its element pattern. The
    // messages name the original nodes. False when there is no verdict.
    bool validateAlone(xmlNode* element, const xmlNode* elementPattern, std::vector<Message>& errors) {
        xmlRelaxNG* schema = compiled(elementPattern, Use::Element, {elementPattern});
        if (schema == nullptr) return false;
        DocPtr doc(xmlNewDoc(xml("1.0")));
        xmlNode* copy = xmlDocCopyNode(element, doc.get(), 1);
        if (copy == nullptr) return false;
        xmlDocSetRootElement(doc.get(), copy);
        std::vector<Message> found;
        validate(schema, doc.get(), &found);
        // The nodes in these messages belong to the copy, which is freed on return, so they have
        // to be translated now.
        for (Message& m : found) {
            if (m.node != nullptr) m.node = original(m.node, copy, element);
            errors.push_back(m);
        }
        return true;
    }

private:
    enum class Use { Attribute, Text, Element };

    // The node of the original tree at the place of `node` in the copy.
    static xmlNode* original(xmlNode* node, xmlNode* copyRoot, xmlNode* originalRoot) {
        // The copy is compared by tree position, and attributes have no place among the children.
        // A message about one is therefore attached to its element.
        if (node->type == XML_ATTRIBUTE_NODE) node = node->parent;
        std::vector<int> path;
        // Climbs from the node to the copied root and notes its position among its siblings at
        // each level. The second child of the first child yields 1, 0, which is read backwards
        // below as 0, 1. Text and comments count as siblings too, so this holds only while both
        // trees have the same nodes.
        for (xmlNode* n = node; n && n != copyRoot; n = n->parent) {
            int index = 0;
            for (xmlNode* sibling = n->prev; sibling; sibling = sibling->prev) ++index;
            path.push_back(index);
        }
        xmlNode* target = originalRoot;
        for (auto step = path.rbegin(); step != path.rend() && target; ++step) {
            target = target->children;
            for (int i = 0; i < *step && target; ++i) target = target->next;
        }
        return target;
    }

    // Builds and caches the small schema for one pattern. The result belongs to the cache and
    // lives as long as the probe. A schema that failed to compile is cached as null, so the
    // attempt isn't repeated for each value.
    xmlRelaxNG* compiled(const xmlNode* key, Use use, const std::vector<const xmlNode*>& nodes) {
        auto found = cache_.find({key, use});
        if (found != cache_.end()) return found->second.get();

        // The whole grammar is copied and only its start replaced, so that refs inside the pattern
        // still find their defines. The real schema stays untouched.
        DocPtr probe(xmlCopyDoc(schemaDoc_, 1));
        xmlNode* grammar = xmlDocGetRootElement(probe.get());
        xmlNs* ns = xmlSearchNsByHref(probe.get(), grammar, xml(kRelaxNgNamespace));
        xmlNode* start = nullptr;
        for (xmlNode* child = grammar->children; child; child = child->next)
            if (isRng(child, "start")) start = child;
        SchemaPtr schema;
        if (start != nullptr) {
            // The old start pattern has to go, or the probe would demand the real document
            // element.
            while (start->children) {
                xmlNode* old = start->children;
                xmlUnlinkNode(old);
                xmlFreeNode(old);
            }
            xmlNode* holder = start;
            // An element pattern can stand directly under start. A bare value can't, so it gets a
            // 'probe' element around it, and an attribute value a 'value' attribute inside that.
            if (use != Use::Element) {
                holder = xmlNewChild(start, ns, xml("element"), nullptr);
                xmlNewProp(holder, xml("name"), xml("probe"));
            }
            if (use == Use::Attribute) {
                holder = xmlNewChild(holder, ns, xml("attribute"), nullptr);
                xmlNewProp(holder, xml("name"), xml("value"));
            }
            // Each node is copied because xmlAddChild would otherwise move it out of the real
            // schema.
            for (const xmlNode* node : nodes)
                xmlAddChild(holder, xmlDocCopyNode(const_cast<xmlNode*>(node), probe.get(), 1));
            std::vector<Message> ignored;
            schema = compileSchema(probe.get(), ignored);
        }
        return (cache_[{key, use}] = std::move(schema)).get();
    }

    xmlDoc* schemaDoc_;
    std::map<std::pair<const xmlNode*, Use>, SchemaPtr> cache_;
};

// ---------------------------------------------------------------------------

struct Problem {
    // Zero when the validator gave neither a node nor a line.
    long line;
    std::string message;
};

// Finds the problems of one document by validating and mending it in turn. run() drives the
// rounds, handleRound() picks the elements of a round, handle() sorts the failure into a Kind and
// calls the repair for it. A repair reports, changes the tree and returns true; false means it
// found nothing to mend. The document is altered in the process and is of no use for anything else
// afterwards.
class Checker {
public:
    Checker(xmlRelaxNG* schema, const SchemaModel& model, PatternProbe& probe, xmlDoc* doc)
        : schema_(schema), model_(model), probe_(probe), doc_(doc) {}
    // The document must still exist at this point, since libxml2 consults its dictionary when it
    // frees a node's strings.
    ~Checker() {
        for (xmlNode* node : removed_) xmlFreeNode(node);
    }
    // removed_ owns its nodes, so a copy would free them twice.
    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;

    std::vector<Problem> run() {
        for (int round = 0; round < kMaxRounds && !stopped_; ++round) {
            std::vector<Message> errors;
            // Both conditions are needed: a zero result together with messages still leaves
            // something to report.
            if (validate(schema_, doc_, &errors) == 0 && errors.empty()) break;
            if (!handleRound(errors)) break;
        }
        // Runs after the rounds, on the mended tree, so images in elements that were taken out are
        // no longer looked at.
        checkImages(xmlDocGetRootElement(doc_));
        // Rounds find problems out of document order. The stable sort restores it by line and
        // keeps problems on one line in the order they were found.
        std::stable_sort(problems_.begin(), problems_.end(),
                         [](const Problem& a, const Problem& b) { return a.line < b.line; });
        return problems_;
    }

private:
    enum class Kind { Misplaced, Namespace, Attributes, Text, Content, Other };

    static bool has(const std::vector<Message>& errors, int code) {
        return std::any_of(errors.begin(), errors.end(), [code](const Message& m) { return m.code == code; });
    }

    // The messages that concern `node`: those naming it, and those without a
    // node that come before it (the validator's remarks on its content).
    static std::vector<Message> about(const std::vector<Message>& errors, const xmlNode* node) {
        std::vector<Message> out;
        bool seen = false;
        for (const Message& m : errors) {
            const xmlNode* n = m.node && m.node->type == XML_ATTRIBUTE_NODE ? m.node->parent : m.node;
            if (n == node) seen = true;
            if (n == node || (n == nullptr && !seen)) out.push_back(m);
        }
        return out;
    }

    // The order of the tests is a ranking, as one failure often brings several codes. A set with
    // both a misplaced element and an invalid attribute is Misplaced, and the attribute comes up
    // in a later round if it still matters.
    static Kind classify(const std::vector<Message>& errors) {
        if (has(errors, XML_RELAXNG_ERR_ELEMEXTRANS) || has(errors, XML_RELAXNG_ERR_ELEMWRONGNS) ||
            has(errors, XML_RELAXNG_ERR_ELEMNONS))
            return Kind::Namespace;
        if (has(errors, XML_RELAXNG_ERR_TEXTWRONG)) return Kind::Text;
        if (has(errors, XML_RELAXNG_ERR_ELEMWRONG) || has(errors, XML_RELAXNG_ERR_ELEMNAME) ||
            has(errors, XML_RELAXNG_ERR_EXTRACONTENT) || has(errors, XML_RELAXNG_ERR_NOTELEM) ||
            has(errors, XML_RELAXNG_ERR_INTEREXTRA))
            return Kind::Misplaced;
        if (has(errors, XML_RELAXNG_ERR_ATTRVALID) || has(errors, XML_RELAXNG_ERR_INVALIDATTR) ||
            has(errors, XML_RELAXNG_ERR_ATTREXTRANS) || has(errors, XML_RELAXNG_ERR_ATTRWRONGNS) ||
            has(errors, XML_RELAXNG_ERR_ATTRNONS))
            return Kind::Attributes;
        if (has(errors, XML_RELAXNG_ERR_CONTENTVALID) || has(errors, XML_RELAXNG_ERR_NOELEM) ||
            has(errors, XML_RELAXNG_ERR_DATATYPE) || has(errors, XML_RELAXNG_ERR_VALUE) ||
            has(errors, XML_RELAXNG_ERR_INTERSEQ) || has(errors, XML_RELAXNG_ERR_INTERNODATA) ||
            has(errors, XML_RELAXNG_ERR_LACKDATA) || has(errors, XML_RELAXNG_ERR_EXTRADATA))
            return Kind::Content;
        return Kind::Other;
    }

    static xmlNode* elementOf(xmlNode* node) {
        return node && node->type == XML_ATTRIBUTE_NODE ? node->parent : node;
    }
    // Climbs to the topmost element. For a node taken out earlier in the round, alone or with an
    // ancestor, that is not the document's root.
    bool attached(const xmlNode* node) const {
        while (node && node->parent && node->parent->type != XML_DOCUMENT_NODE) node = node->parent;
        return node == xmlDocGetRootElement(doc_);
    }
    // A node counts as being within itself.
    static bool within(const xmlNode* inner, const xmlNode* outer) {
        for (; inner; inner = inner->parent)
            if (inner == outer) return true;
        return false;
    }

    // One validation reports failures of several elements. Each is dealt with
    // unless it lies inside or around one already dealt with this round: its
    // failure may follow from that one, and the next round will tell.
    bool handleRound(const std::vector<Message>& errors) {
        std::vector<xmlNode*> nodes, handled;
        for (const Message& m : errors) {
            xmlNode* node = elementOf(m.node);
            // Keeps the order in which the validator named the elements and lists each of them
            // once, however many messages it has.
            if (node && std::find(nodes.begin(), nodes.end(), node) == nodes.end()) nodes.push_back(node);
        }
        if (nodes.empty()) return handle(errors);
        bool progress = false;
        for (xmlNode* node : nodes) {
            if (stopped_) break;
            // An earlier repair in this round may have removed the node; mending it now would
            // report problems in something already dropped.
            if (!attached(node)) continue;
            if (std::any_of(handled.begin(), handled.end(),
                            [node](const xmlNode* h) { return within(node, h) || within(h, node); }))
                continue;
            handled.push_back(node);
            // handle() stands on the left so that it runs even when progress is already true.
            // Swapped, only elements up to the first success would be dealt with.
            progress = handle(about(errors, node)) || progress;
        }
        return progress;
    }

    // False when checking cannot go on.
    bool handle(const std::vector<Message>& errors, int depth = 0) {
        const Message* first = nullptr;
        for (const Message& m : errors)
            if (m.node != nullptr) {
                first = &m;
                break;
            }
        // With no node there is nothing to mend, and another round would say the same, so the
        // first message is reported and checking ends.
        if (first == nullptr) {
            report(errors.empty() ? 0 : errors.front().line, errors.empty() ? "not valid" : errors.front().text);
            return false;
        }
        xmlNode* node = first->node;
        if (node->type == XML_ATTRIBUTE_NODE) node = node->parent;
        if (node == nullptr || node->type != XML_ELEMENT_NODE) {
            report(first->line, first->text);
            return false;
        }
        // Counts calls for this element, nested ones included. The ninth call gives up on it,
        // which keeps a repair that never satisfies the validator from using up all the rounds.
        if (++repairs_[node] > kMaxRepairsPerElement) {
            // Mending does not take (a schema whose example values do not
            // fit, say): say what the validator says and take the element out.
            report(node, first->text);
            return remove(node);
        }
        // Holds at least one message, since the one that selected the node is about it. That is
        // what makes front() below valid.
        std::vector<Message> mine = about(errors, node);
        Kind kind = classify(mine);
        if (kind == Kind::Misplaced && allowedInParent(node) && depth < kMaxDepth) {
            // Inside a choice the validator blames the outermost element of
            // a subtree that fails anywhere; on its own the element shows
            // where it really fails, or that it is merely out of place.
            std::vector<Message> inner;
            // Judges a copy cut off from its surroundings. If it passes alone, inner stays empty
            // and the element really is in the wrong place; otherwise inner says what is wrong
            // within it.
            if (probe_.validateAlone(node, model_.elementPattern(nameOf(node)), inner) && !inner.empty()) {
                const std::vector<Message> innerMine = about(inner, node);
                // The messages name nodes of the real tree again, so the call can go down to the
                // inner culprit, which may in turn be probed by itself.
                if (innerMine.empty() || classify(innerMine) == Kind::Misplaced) return handle(inner, depth + 1);
                mine = innerMine;  // the element itself is at fault
                kind = classify(mine);
            }
        }
        first = &mine.front();
        for (const Message& m : mine)
            if (m.node != nullptr) {
                first = &m;
                break;
            }
        // Each repair both reports and mends. Its result only tells whether the tree changed,
        // since without a change the next round would meet the same failure.
        const bool changed = [&] {
            switch (kind) {
            case Kind::Namespace: return fixNamespace(node);
            case Kind::Misplaced: return misplaced(node);
            case Kind::Attributes: return attributes(node);
            case Kind::Text: return strayText(node);
            case Kind::Content: return content(node);
            case Kind::Other: break;
            }
            return false;
        }();
        if (changed) return true;
        if (stopped_) return false;
        // The schema's own description found nothing to mend: report what the
        // validator said and take the element out.
        report(node, first->text);
        return remove(node);
    }

    // False for the document element, whose parent is the document, and for names the schema
    // doesn't know. Both go straight to misplaced() without a probe.
    bool allowedInParent(const xmlNode* node) const {
        const xmlNode* parent = node->parent;
        if (parent == nullptr || parent->type != XML_ELEMENT_NODE || model_.rule(nameOf(node)) == nullptr) return false;
        const ElementRule* rule = model_.rule(nameOf(parent));
        return rule && std::find(rule->allowedChildren.begin(), rule->allowedChildren.end(), nameOf(node)) !=
                           rule->allowedChildren.end();
    }

    // -- reporting -----------------------------------------------------------

    bool quiet(const xmlNode* node) const {
        for (; node; node = node->parent)
            if (synthetic_.count(node)) return true;
        return false;
    }
    void report(long line, const std::string& message) {
        // The same message for the same line is listed once, so two identical faults on one line
        // give one entry.
        if (reported_.insert({line, message}).second) problems_.push_back({line, message});
    }
    void report(const xmlNode* node, const std::string& message) {
        if (!quiet(node)) report(xmlGetLineNo(node), message);
    }
    static std::string nameOf(const xmlNode* node) { return text(node->name); }

    // -- repairs -------------------------------------------------------------

    bool remove(xmlNode* node) {
        // The document element has to stay; the false result ends the checking.
        if (node == xmlDocGetRootElement(doc_)) return false;
        xmlUnlinkNode(node);
        removed_.push_back(node);  // freed at the end, so no address is reused meanwhile
        return true;
    }

    // Replaces the element's character data but leaves child elements and comments. The new text
    // goes to the end.
    static void setText(xmlNode* node, const std::string& value) {
        for (xmlNode* child = node->children; child;) {
            // Fetched before the child may be freed.
            xmlNode* next = child->next;
            if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
                xmlUnlinkNode(child);
                xmlFreeNode(child);
            }
            child = next;
        }
        xmlAddChild(node, xmlNewDocTextLen(node->doc, xml(value.data()), static_cast<int>(value.size())));
    }

    // -- the kinds of problem ------------------------------------------------

    // One report for the element and everything inside it in the same namespace.
    bool fixNamespace(xmlNode* node) {
        if (node->ns == nullptr) return false;
        // Copied before clearing, because the node has no ns to ask afterwards and the message
        // needs the name.
        const std::string href = text(node->ns->href);
        const int cleared = clearNamespace(node, href);
        // With three elements cleared in all, the message says "(and 2 more inside it)". Clearing
        // them together avoids a report for each child that merely inherited the namespace.
        report(node, "element '" + nameOf(node) + "' is in the namespace '" + href + "'" +
                         (cleared > 1 ? " (and " + std::to_string(cleared - 1) + " more inside it)" : "") +
                         "; the language's elements have none");
        return true;
    }
    // How many elements lost the namespace.
    static int clearNamespace(xmlNode* node, const std::string& href) {
        int cleared = 0;
        if (node->ns && text(node->ns->href) == href) {
            xmlSetNs(node, nullptr);
            ++cleared;
        }
        // Also descends through elements of other namespaces, which keep theirs.
        for (xmlNode* child = node->children; child; child = child->next)
            if (child->type == XML_ELEMENT_NODE) cleared += clearNamespace(child, href);
        return cleared;
    }

    bool misplaced(xmlNode* node) {
        const std::string name = nameOf(node);
        const xmlNode* parent = node->parent && node->parent->type == XML_ELEMENT_NODE ? node->parent : nullptr;
        // A wrong document element can't be removed or renamed sensibly, so this is the one
        // problem that stops the check outright.
        if (parent == nullptr) {
            report(node, "the document element is '" + name + "', not 'drawable'; the library draws nothing");
            stopped_ = true;
            return false;
        }
        const std::string parentName = nameOf(parent);
        const ElementRule* parentRule = model_.rule(parentName);
        // Three cases from the most basic on: the name is unknown everywhere, it is known and
        // allowed in this parent but not at this point, or it doesn't belong in this parent at
        // all. Each ends in removal.
        if (model_.rule(name) == nullptr) {
            const std::string best = closest(name, model_.elementNames());
            report(node, "unknown element '" + name + "'" + (best.empty() ? "" : " (did you mean '" + best + "'?)") +
                             "; the library skips it with everything inside it");
        } else if (parentRule && std::find(parentRule->allowedChildren.begin(), parentRule->allowedChildren.end(),
                                           name) != parentRule->allowedChildren.end()) {
            report(node, "element '" + name + "' is out of place inside '" + parentName +
                             "' (wrong order, or once too often); the library skips it with everything inside it");
        } else {
            std::string allowed;
            if (parentRule)
                allowed = parentRule->allowedChildren.empty() ? " ('" + parentName + "' takes no elements)"
                                                              : " (allowed there: " + joined(parentRule->allowedChildren) + ")";
            report(node, "element '" + name + "' is not allowed inside '" + parentName + "'" + allowed +
                             "; the library skips it with everything inside it");
        }
        return remove(node);
    }

    // Mends all the attributes of the element in one pass: unknown ones are dropped, bad values
    // replaced, then missing ones added. False when every attribute was found in order.
    bool attributes(xmlNode* node) {
        const ElementRule* rule = model_.rule(nameOf(node));
        if (rule == nullptr) return false;
        const std::string element = "element '" + nameOf(node) + "': ";
        bool changed = false;
        std::vector<std::string> known;
        for (const AttributeRule& a : rule->attributes) known.push_back(a.name);

        for (xmlAttr* attr = node->properties; attr;) {
            // Fetched first, as xmlRemoveProp frees the attribute.
            xmlAttr* next = attr->next;
            const std::string name = text(attr->name);
            const AttributeRule* match = nullptr;
            // An attribute with a namespace never matches, even if its local name is a known one.
            for (const AttributeRule& a : rule->attributes)
                if (a.name == name && attr->ns == nullptr) match = &a;
            if (match == nullptr) {
                const std::string shown = attr->ns && attr->ns->prefix ? text(attr->ns->prefix) + ":" + name : name;
                const std::string takes =
                    known.empty() ? " ('" + nameOf(node) + "' takes none)" : " ('" + nameOf(node) + "' takes " + joined(known) + ")";
                const std::string hint = suggestion(name, known);
                report(node, element + "unknown attribute '" + shown + "'" + (hint.empty() ? takes : hint));
                xmlRemoveProp(attr);
                changed = true;
            } else {
                const std::string value = contentOf(reinterpret_cast<xmlNode*>(attr));
                if (!probe_.accepts(match->value, true, value)) {
                    report(node, element + "attribute '" + name + "': " + quoted(value) + " is not " +
                                     match->value.description + suggestion(value, match->value.keywords));
                    // Setting the example changes the existing attribute, so the next round
                    // doesn't stumble over it again. Without an example it can only be dropped.
                    if (match->value.haveExample)
                        xmlSetProp(node, xml(name.c_str()), xml(match->value.example.c_str()));
                    else
                        xmlRemoveProp(attr);
                    changed = true;
                }
            }
            attr = next;
        }
        for (const AttributeRule& a : rule->attributes) {
            if (!a.required || xmlHasNsProp(node, xml(a.name.c_str()), nullptr)) continue;
            report(node, element + "missing attribute '" + a.name + "'" +
                             (nameOf(node) == "image" || a.value.description.empty() ? "" : " (" + a.value.description + ")"));
            // Nothing valid can be put in, so the element itself goes.
            if (!a.value.haveExample) return remove(node);
            xmlSetProp(node, xml(a.name.c_str()), xml(a.value.example.c_str()));
            changed = true;
        }
        if (changed) touched_.insert(node);
        return changed;
    }

    bool strayText(xmlNode* node) {
        std::string stray;
        long line = 0;
        for (xmlNode* child = node->children; child;) {
            xmlNode* next = child->next;
            const std::string content = contentOf(child);
            // Text made of blanks only is layout between elements and stays.
            if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && !trimmed(content).empty()) {
                if (stray.empty()) {
                    // Every stray piece is removed, but only the first is quoted, with its line.
                    stray = trimmed(content);
                    // The parser gives a text node the line where the text ends.
                    const auto firstWord = content.begin() + static_cast<std::ptrdiff_t>(content.find_first_not_of(" \t\r\n"));
                    const long newlines = static_cast<long>(std::count(firstWord, content.end(), '\n'));
                    line = std::max(xmlGetLineNo(node), xmlGetLineNo(child) - newlines);
                }
                xmlUnlinkNode(child);
                xmlFreeNode(child);
            }
            child = next;
        }
        if (stray.empty()) return false;
        if (!quiet(node))
            report(line > 0 ? line : xmlGetLineNo(node),
                   "element '" + nameOf(node) + "': text " + quoted(stray) + " has no place here; the library ignores it");
        return true;
    }

    bool content(xmlNode* node) {
        const ElementRule* rule = model_.rule(nameOf(node));
        if (rule == nullptr) return false;
        if (rule->hasText) {
            const std::string value = contentOf(node);
            // The value is fine, so the fault lies elsewhere; false hands the validator's message
            // to the fallback in handle().
            if (probe_.accepts(rule->textValue, false, value)) return false;
            report(node, "element '" + nameOf(node) + "': " + quoted(trimmed(value)) + " is not " +
                             rule->textValue.description);
            if (!rule->textValue.haveExample) return remove(node);
            setText(node, rule->textValue.example);
            touched_.insert(node);
            return true;
        }
        // Missing children: add stand-ins in front of the others (the schema
        // puts required children first), quietly completed in later rounds.
        bool changed = false;
        xmlNode* firstElement = xmlFirstElementChild(node);
        for (const auto& [child, least] : rule->requiredChildren) {
            int present = 0;
            for (xmlNode* c = xmlFirstElementChild(node); c; c = xmlNextElementSibling(c))
                if (nameOf(c) == child) ++present;
            // If 3 are needed and 1 is there, the message names both numbers and the loop below
            // adds 2.
            if (present >= least) continue;
            if (least == 1)
                report(node, "element '" + nameOf(node) + "' lacks its '" + child + "' child; the library does not use the element");
            else
                report(node, "element '" + nameOf(node) + "' needs at least " + std::to_string(least) + " '" + child +
                                 "' children, it has " + std::to_string(present) + "; the library does not use the element");
            for (; present < least; ++present) {
                xmlNode* standIn = xmlNewDocNode(doc_, nullptr, xml(child.c_str()), nullptr);
                // Registered at once, so that later rounds fill in its attributes and children
                // without reporting them.
                synthetic_.insert(standIn);
                if (const ElementRule* childRule = model_.rule(child))
                    if (childRule->hasText && childRule->textValue.haveExample) setText(standIn, childRule->textValue.example);
                if (firstElement) xmlAddPrevSibling(firstElement, standIn);
                else xmlAddChild(node, standIn);
            }
            changed = true;
        }
        return changed;
    }

    // Beyond the schema: an image whose data is not a PNG of the announced
    // size draws black, or nothing at all.
    void checkImages(xmlNode* node) {
        for (xmlNode* child = node ? node->children : nullptr; child; child = child->next) {
            if (child->type != XML_ELEMENT_NODE) continue;
            if (nameOf(child) == "image" && !quiet(child) && !touched_.count(child)) checkImage(child);
            checkImages(child);
        }
    }

    void checkImage(xmlNode* image) {
        const std::string data = contentOf(image);
        if (trimmed(data).empty()) {
            report(image, "element 'image' holds no image data; the library draws nothing");
            return;
        }
        std::uint64_t decodedLength = 0;
        std::unique_ptr<unsigned char[]> png(ZoDecodeBase64ToBinary(data.data(), data.size(), decodedLength));
        static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        // The length comes first, so that the comparisons and the reads of width and height stay
        // inside the buffer. A PNG begins with 8 signature bytes and 4 of chunk length, then IHDR
        // at 12, the width at 16 and the height at 20, which ends at byte 24.
        if (decodedLength < 24 || std::memcmp(png.get(), kSignature, 8) != 0 || std::memcmp(png.get() + 12, "IHDR", 4) != 0) {
            report(image, "element 'image': its text is not a PNG file; the library draws an opaque black image");
            return;
        }
        // PNG stores numbers with the highest byte first: 00 00 01 00 is 256. The casts come
        // before the shifts, since shifting a promoted int into its sign bit must be avoided.
        auto be32 = [&png](std::size_t at) {
            return (std::uint32_t(png[at]) << 24) | (std::uint32_t(png[at + 1]) << 16) | (std::uint32_t(png[at + 2]) << 8) |
                   std::uint32_t(png[at + 3]);
        };
        const std::string width = std::to_string(be32(16)), height = std::to_string(be32(20));
        const std::string announcedWidth = trimmed(attributeOf(image, "srcWidth"));
        const std::string announcedHeight = trimmed(attributeOf(image, "srcHeight"));
        if (width != announcedWidth || height != announcedHeight)
            report(image, "element 'image': the PNG is " + width + " x " + height + " pixels, but srcWidth and srcHeight say " +
                              announcedWidth + " x " + announcedHeight + "; the library draws nothing");
    }

    // The schema, model, probe and document are all borrowed from the caller and must outlive the
    // checker.
    xmlRelaxNG* schema_;
    const SchemaModel& model_;
    PatternProbe& probe_;
    xmlDoc* doc_;
    std::vector<Problem> problems_;
    std::set<std::pair<long, std::string>> reported_;
    std::set<const xmlNode*> synthetic_;
    std::set<const xmlNode*> touched_;  // elements whose attributes or text were replaced
    std::vector<xmlNode*> removed_;
    std::map<const xmlNode*, int> repairs_;
    // Set when a problem makes further checking pointless; it ends the current round and the loop
    // in run().
    bool stopped_ = false;
};

// Messages of the parser itself, first one only: it stops there, and so does
// the library's drawing.
bool parseDocument(const std::string& document, const std::string& name, DocPtr& doc, std::vector<Problem>& problems) {
    std::vector<Message> errors;
    // The handler points at a local vector, so it has to be taken off again before this function
    // returns.
    xmlSetStructuredErrorFunc(&errors, collect);
    // XML_PARSE_NONET keeps the parser from fetching anything over the network.
    // XML_PARSE_BIG_LINES is needed for line numbers beyond 65535, which don't fit in a node's own
    // line field.
    doc.reset(xmlReadMemory(document.data(), static_cast<int>(document.size()), name.c_str(), nullptr,
                            XML_PARSE_NONET | XML_PARSE_BIG_LINES));
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    for (const Message& m : errors) {
        if (m.code == XML_ERR_OK) continue;
        problems.push_back({m.line, "not well-formed XML: " + m.text + "; the library draws only what comes before"});
        // A partly read tree must not reach the checker, which would report the missing rest as
        // further problems.
        doc.reset();
        return false;
    }
    if (doc == nullptr) {
        problems.push_back({1, "the document is empty; the library draws nothing"});
        return false;
    }
    return true;
}

}  // namespace

// Returns 1 when there are problems and 0 when there are none; bad options and unreadable or
// unusable input leave earlier through usageError or failure.
int runCheck(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    const int status = parseCommandLine("check", args, {{0, "schema", true}}, kCheckUsage, parsed);
    if (status != kCommandGoesOn) return status;
    if (parsed.arguments.size() > 1) return usageError("check: more than one FILE");
    const std::string input = parsed.arguments.empty() ? "-" : parsed.arguments.front();
    const std::string shownName = input == "-" ? "<stdin>" : input;

    std::string schemaText(reinterpret_cast<const char*>(kEmbeddedSchema), kEmbeddedSchemaSize);
    const std::string schemaName = parsed.get("schema", "zodraw.rng");
    if (parsed.has("schema") && !readInput(schemaName, schemaText)) return failure("cannot read '" + schemaName + "'");
    std::string document;
    if (!readInput(input, document)) return failure("cannot read '" + input + "'");
    // xmlReadMemory takes the size as an int, so a longer document would be cut off or turn
    // negative in the cast.
    if (document.size() > static_cast<std::size_t>(INT32_MAX)) return failure("'" + input + "' is too large");

    std::vector<Message> schemaErrors;
    // Parsing and compiling the schema write into the same vector, so the first entry is the
    // earliest cause, whichever step failed.
    xmlSetStructuredErrorFunc(&schemaErrors, collect);
    DocPtr schemaDoc(xmlReadMemory(schemaText.data(), static_cast<int>(schemaText.size()), schemaName.c_str(), nullptr,
                                   XML_PARSE_NONET));
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    SchemaPtr schema = schemaDoc ? compileSchema(schemaDoc.get(), schemaErrors) : nullptr;
    if (!schema)
        return failure("the schema '" + schemaName + "' cannot be used" +
                       (schemaErrors.empty() ? std::string() : ": " + schemaErrors.front().text));

    DocPtr doc;
    std::vector<Problem> problems;
    if (parseDocument(document, shownName, doc, problems)) {
        // Model and probe are built only for a document that parsed. This block also ends the
        // checker before doc and schemaDoc are freed, as its destructor requires.
        SchemaModel model(schemaDoc.get());
        PatternProbe probe(schemaDoc.get());
        Checker checker(schema.get(), model, probe, doc.get());
        problems = checker.run();
    }
    for (const Problem& p : problems) std::printf("%s:%ld: %s\n", shownName.c_str(), p.line, p.message.c_str());
    return problems.empty() ? 0 : 1;
}

}  // namespace zodraw
