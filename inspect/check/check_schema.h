// What the schema says, for zodraw check: a model of each element read from
// the schema document (its attributes and their value patterns, its text,
// its children), and small schemas cut from the real one so that libxml2's
// validator judges one value, or one element on its own level.
#pragma once

#include <libxml/relaxng.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "inspect/check/check.h"
#include "inspect/check/suggestion.h"

namespace zodraw {
namespace check {

extern const char kRelaxNgNamespace[];
extern const char kAnnotationNamespace[];
extern const char kCheckNamespace[];

std::string text(const xmlChar* s);
const xmlChar* xml(const char* s);
bool isRng(const xmlNode* node, const char* name = nullptr);
std::string attributeOf(const xmlNode* node, const char* name, const char* ns = nullptr);
std::string contentOf(const xmlNode* node);
std::string trimmed(const std::string& s);
// A value as messages show it: in quotes, cut when long, on one line.
std::string quoted(const std::string& value);
// "; did you mean 'X'?" to end a message, or nothing.
std::string suggestion(const std::string& wrong, const std::vector<std::string>& candidates);
std::string joined(const std::vector<std::string>& names);

struct SchemaDeleter {
    void operator()(xmlRelaxNG* s) const { xmlRelaxNGFree(s); }
};
using SchemaPtr = std::unique_ptr<xmlRelaxNG, SchemaDeleter>;

// One message of libxml2's validator or schema compiler.
struct Message {
    int code = 0;
    long line = 0;
    xmlNode* node = nullptr;
    std::string text;
};

SchemaPtr compileSchema(xmlDoc* doc, std::vector<Message>& errors);
// 0 when valid; the validator's messages in `errors`.
int validate(xmlRelaxNG* schema, xmlDoc* doc, std::vector<Message>* errors);

// What the schema says about each element, read from the schema document.

struct ValuePattern {
    std::vector<const xmlNode*> nodes;  // the pattern, as it stands in the schema
    std::string kind;                   // the name of the define it refers to ("point"), or empty
    std::string description;            // "a point (...)", "one of A, B"
    std::vector<std::string> keywords;  // the values of a choice of values
    bool haveExample = false;
    std::string example;
};

struct AttributeRule {
    std::string name;
    bool required = false;
    ValuePattern value;
};

struct ElementRule {
    std::vector<AttributeRule> attributes;
    bool hasText = false;  // the content is a value (a point, Base64 text)
    ValuePattern textValue;
    std::vector<std::pair<std::string, int>> requiredChildren;  // name, least count, in schema order
    std::vector<std::string> allowedChildren;
};

class SchemaModel {
public:
    explicit SchemaModel(xmlDoc* schemaDoc) : doc_(schemaDoc) {
        const xmlNode* root = xmlDocGetRootElement(doc_);
        index(root);
        for (auto& [name, node] : elementNodes_) rules_[name] = readElement(node);
    }

    const ElementRule* rule(const std::string& name) const {
        auto found = rules_.find(name);
        return found == rules_.end() ? nullptr : &found->second;
    }
    const xmlNode* elementPattern(const std::string& name) const {
        auto found = elementNodes_.find(name);
        return found == elementNodes_.end() ? nullptr : found->second;
    }
    std::vector<std::string> elementNames() const {
        std::vector<std::string> names;
        for (const auto& entry : rules_) names.push_back(entry.first);
        return names;
    }
    xmlDoc* doc() const { return doc_; }
    // The names the document element may have.
    std::vector<std::string> startElements() const {
        std::vector<std::string> names;
        const xmlNode* root = xmlDocGetRootElement(doc_);
        for (const xmlNode* child = root ? root->children : nullptr; child; child = child->next)
            if (isRng(child, "start")) startNames(child, names);
        return names;
    }

private:
    void startNames(const xmlNode* node, std::vector<std::string>& names) const {
        for (const xmlNode* p : patterns(node)) {
            if (isRng(p, "element")) names.push_back(attributeOf(p, "name"));
            else if (isRng(p, "ref") && elementOfRef(p)) names.push_back(attributeOf(elementOfRef(p), "name"));
            else if (isRng(p, "choice")) startNames(p, names);
        }
    }

    void index(const xmlNode* node) {
        for (const xmlNode* child = node ? node->children : nullptr; child; child = child->next) {
            if (isRng(child, "define")) defines_[attributeOf(child, "name")] = child;
            if (isRng(child, "element") && !attributeOf(child, "name").empty())
                elementNodes_.emplace(attributeOf(child, "name"), child);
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
        return p.size() == 1 && isRng(p[0], "element") ? p[0] : nullptr;
    }

    static void addKeywords(const xmlNode* choice, ValuePattern& value) {
        for (const xmlNode* v : patterns(choice))
            if (isRng(v, "value")) value.keywords.push_back(contentOf(v));
    }

    ValuePattern readValue(std::vector<const xmlNode*> nodes) const {
        ValuePattern value;
        value.nodes = nodes;
        value.description = "valid here";
        if (nodes.size() != 1) return value;
        const xmlNode* p = nodes[0];
        if (isRng(p, "ref")) {
            value.kind = attributeOf(p, "name");
            if (const xmlNode* d = define(p)) {
                for (const xmlNode* child = d->children; child; child = child->next)
                    if (child->type == XML_ELEMENT_NODE && child->ns && text(child->ns->href) == kAnnotationNamespace)
                        value.description = trimmed(contentOf(child));
                if (xmlHasNsProp(d, xml("example"), xml(kCheckNamespace))) {
                    value.haveExample = true;
                    value.example = attributeOf(d, "example", kCheckNamespace);
                }
                const std::vector<const xmlNode*> inner = patterns(d);
                if (inner.size() == 1 && isRng(inner[0], "choice")) addKeywords(inner[0], value);
            }
        } else if (isRng(p, "choice")) {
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
                readAttributes(p, required && isRng(p, "oneOrMore"), rule);
            }
        }
    }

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
                countRequired(define(p), rule);
            }
        }
    }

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
        for (const xmlNode* p : patterns(element)) {
            const std::vector<const xmlNode*> inner = patterns(p);
            const bool attributeOnly = isRng(p, "attribute") ||
                                       ((isRng(p, "optional") || isRng(p, "zeroOrMore")) && !inner.empty() &&
                                        std::all_of(inner.begin(), inner.end(),
                                                    [](const xmlNode* q) { return isRng(q, "attribute"); }));
            if (!attributeOnly && !isRng(p, "empty")) content.push_back(p);
        }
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
    explicit PatternProbe(xmlDoc* schemaDoc) : schemaDoc_(schemaDoc) {}

    // True when value matches the pattern, as an attribute value or as text.
    bool accepts(const ValuePattern& pattern, bool asAttribute, const std::string& value);

    // The schema for one level of an element: its own pattern, with every
    // element pattern inside it (and everywhere else) reduced to an empty
    // element of that name. A copy of the element whose children are empty
    // elements of their names then passes exactly when the element's own
    // attributes, text and sequence of children are right. Null when there
    // is no verdict.
    xmlRelaxNG* level(const xmlNode* elementPattern);

private:
    enum class Use { Attribute, Text, Level };
    xmlRelaxNG* compiled(const xmlNode* key, Use use, const std::vector<const xmlNode*>& nodes);

    xmlDoc* schemaDoc_;
    std::map<std::pair<const xmlNode*, Use>, SchemaPtr> cache_;
};

}  // namespace check
}  // namespace zodraw
