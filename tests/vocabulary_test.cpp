// The schema speaks the vocabulary's words, all of them and no others.
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "values/behaviour_codes.h"
#include "values/line_type_table.h"
#include "vocabulary/ZoDrawVocabulary.h"

namespace {

namespace V = ZoDrawVocabulary;
using Names = std::set<std::string>;
using Keywords = std::vector<std::string>;

// A null pointer becomes the empty string, so an attribute that is absent can be read like one
// that is empty, with no check at the call.
std::string text(const xmlChar* s) { return s != nullptr ? reinterpret_cast<const char*>(s) : ""; }
bool isNamed(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && text(node->name) == name;
}
std::string nameAttribute(const xmlNode* node) {
    // xmlGetProp hands over a copy that the caller must release, so the text goes into out before
    // xmlFree.
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>("name"));
    std::string out = text(value);
    xmlFree(value);
    return out;
}

// What the schema says: each element's attributes, and each attribute's
// keywords (its <value> choices, through the defines it refers to).
struct Schema {
    std::map<std::string, const xmlNode*> defines;
    std::map<std::string, Names> attributes;                    // by element
    // The element is part of the key because one attribute name may take different keywords in
    // different elements.
    std::map<std::pair<std::string, std::string>, Keywords> keywords;  // by element and attribute

    // Collects in document order. A ref is followed into its define, and wrappers such as a choice
    // are descended into. Nested elements and attributes are left out, since their values belong
    // to them and not to the attribute being read.
    void values(const xmlNode* node, Keywords& out) const {
        for (const xmlNode* n = node->children; n != nullptr; n = n->next) {
            if (isNamed(n, "value")) {
                xmlChar* content = xmlNodeGetContent(n);
                out.push_back(text(content));
                xmlFree(content);
            } else if (isNamed(n, "ref")) {
                // at() throws for a name without a define, so defines must be filled before the
                // walk starts. A define that led back to itself would recurse without end.
                values(defines.at(nameAttribute(n)), out);
            } else if (!isNamed(n, "element") && !isNamed(n, "attribute")) {
                values(n, out);
            }
        }
    }
    // The attributes of element, found under node but not inside a nested element.
    void walk(const xmlNode* node, const std::string& element) {
        for (const xmlNode* n = node->children; n != nullptr; n = n->next) {
            if (isNamed(n, "element")) {
                const std::string name = nameAttribute(n);
                // The bare lookup creates an empty entry, so an element with no attributes still
                // takes part in the comparison.
                attributes[name];
                walk(n, name);
            } else if (isNamed(n, "attribute")) {
                const std::string name = nameAttribute(n);
                attributes[element].insert(name);
                Keywords found;
                values(n, found);
                // An attribute with no value choices gets no entry at all, which matches an
                // expected map built from keywords alone.
                if (!found.empty()) keywords[{element, name}] = found;
            } else if (n->type == XML_ELEMENT_NODE) {
                walk(n, element);
            }
        }
    }
};

TEST(Vocabulary, TheSchemaHasEveryElementAttributeAndKeywordAndNoOther) {
    xmlDoc* doc = xmlReadFile(ZODRAW_SCHEMA_PATH, nullptr, XML_PARSE_NONET);
    ASSERT_NE(doc, nullptr) << ZODRAW_SCHEMA_PATH;
    Schema schema;
    const xmlNode* grammar = xmlDocGetRootElement(doc);
    for (const xmlNode* n = grammar->children; n != nullptr; n = n->next)
        if (isNamed(n, "define")) schema.defines[nameAttribute(n)] = n;
    // Runs only after the loop above has gathered the defines, because a ref may name one that
    // stands later in the schema. An attribute met outside any element would be filed under the
    // empty name.
    schema.walk(grammar, "");

    std::map<std::string, Names> expected;
    for (const V::ElementWords& element : V::kElements)
        expected[element.name] = Names(element.attributes, element.attributes + element.attributeCount);
    // Map equality works in both directions: a word missing from the schema fails, and so does an
    // extra one.
    EXPECT_EQ(schema.attributes, expected);

    std::map<std::pair<std::string, std::string>, Keywords> expectedKeywords;
    for (const V::KeywordAttribute& a : V::kKeywordAttributes)
        for (std::size_t i = 0; i < a.keywordCount; ++i)
            expectedKeywords[{a.element, a.attribute}].push_back(a.keywords[i].name);
    // These two attributes take true and false, and their lists are set here directly, apart from
    // the keyword tables.
    for (const auto& [element, attribute] : {std::pair<const char*, const char*>{V::element::graphics, V::attribute::filled},
                                             {V::element::polyline, V::attribute::isClosed}})
        expectedKeywords[{element, attribute}] = {V::kTrue, V::kFalse};
    // Keywords is a vector, so order counts too: the schema must list an attribute's values in the
    // vocabulary's order, true before false.
    EXPECT_EQ(schema.keywords, expectedKeywords);
    xmlFreeDoc(doc);
}

// What the readers make of the vocabulary's keywords: their codes, and each
// table its own (one word, different codes in different elements).
TEST(Vocabulary, TheReadersGiveEachKeywordItsCode) {
    for (const V::Keyword& type : V::kLineTypes) EXPECT_EQ(lineTypeCode(type.name, -1), type.code) << type.name;
    const std::pair<const BehaviourTable*, const char*> tables[] = {
        {&positionBehaviour, V::element::positionTransform},
        {&scaleBehaviour, V::element::scaleTransform},
        {&orientationBehaviour, V::element::rotateTransform}};
    for (const V::KeywordAttribute& a : V::kKeywordAttributes) {
        for (const auto& [table, element] : tables) {
            // Comparing as std::string compares the characters, not the addresses. Keyword
            // attributes of elements outside the three tables are passed over.
            if (std::string(element) != a.element) continue;
            for (std::size_t i = 0; i < a.keywordCount; ++i) {
                std::int32_t code = -1;
                EXPECT_TRUE(lookUpBehaviour(*table, a.keywords[i].name, -1, code));
                EXPECT_EQ(code, a.keywords[i].code) << element << " " << a.keywords[i].name;
            }
        }
    }
    std::int32_t code = -1;
    // A table must refuse a word it does not hold, even though the word is spelled like a keyword.
    EXPECT_FALSE(lookUpBehaviour(orientationBehaviour, "ScreenLocalOrigin", -1, code));
    EXPECT_FALSE(lookUpBehaviour(positionBehaviour, "ZAxis", -1, code));
}

}  // namespace
