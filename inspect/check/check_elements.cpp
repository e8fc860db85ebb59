// Each element is judged on its own level: a small copy of it (its
// attributes, its text, and an empty element for each child) is validated
// against the element's pattern with every inner element pattern emptied the
// same way. So each element is looked at once, whatever its parent holds,
// and the work grows with the document.
//
// libxml2's validator stops at the first thing it rejects and says little
// about why ("failed to validate attributes"). So each copy is validated in
// rounds: after a rejection the element is looked at with what the schema
// itself says (its attributes, their value patterns, its required children),
// each problem is reported, the copy is repaired (a misplaced child dropped,
// the schema's example value put in place of a bad one, a missing child
// added) and validated again, until it passes. Copies are small, so rounds
// are cheap. Every verdict on a value still comes from the validator: a value
// is tried against a small schema made of the attribute's own pattern.
#include "inspect/check/check_elements.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "values/value_parsers.h"
#include "image/image_decoder.h"
#include "image/png_header.h"
#include "inspect/check/check_values.h"

namespace zodraw {
namespace check {

namespace {

// An element's copy mended this often and still rejected is given up on;
// each mending fixes every problem of one kind, and there are five kinds.
constexpr int kMaxRepairsPerElement = 8;
// Rounds for one element's copy. Each mends at least one thing: all of the
// attributes at once, each misplaced child of a name the element takes (a
// second "matrix", say) in a round of its own. Each round validates the whole
// copy, so an element with very many such children would cost rounds times
// children; past this many the rest of its level is left unjudged, and said
// to be.
constexpr int kMaxRoundsPerElement = 100;
// Angles are radians: a magnitude above one full turn is most likely degrees.
constexpr double kFullTurn = 6.283185307179586;

std::string nameOf(const xmlNode* node) { return text(node->name); }

std::string attributeValue(const xmlNode* node, const char* name) {
    xmlAttr* attr = xmlHasNsProp(node, xml(name), nullptr);
    return attr ? contentOf(reinterpret_cast<xmlNode*>(attr)) : std::string();
}

bool hasName(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// What an image's text gives the library, said as the consequence of a
// problem with it; empty when it is a PNG of the announced size.
std::string imageOutcome(const xmlNode* image, bool& isPng) {
    const std::string data = contentOf(image);
    isPng = false;
    std::int32_t width = 0, height = 0;
    const std::string w = attributeValue(image, "srcWidth"), h = attributeValue(image, "srcHeight");
    const bool haveSize = parseInt(width, w.c_str(), static_cast<std::int32_t>(w.size())) &&
                          parseInt(height, h.c_str(), static_cast<std::int32_t>(h.size()));
    if (trimmed(data).empty()) return "the library draws nothing";
    std::uint64_t length = 0;
    std::unique_ptr<unsigned char[]> png(ZoDecodeBase64ToBinary(data.data(), data.size(), length));
    std::uint32_t pngWidth = 0, pngHeight = 0;
    if (!readPngHeader(png.get(), static_cast<std::size_t>(length), pngWidth, pngHeight))
        return haveSize ? "the library draws an opaque black image of " + std::to_string(width) + " x " +
                              std::to_string(height) + " pixels"
                        : "the library draws an opaque black image";
    isPng = true;
    if (haveSize && static_cast<std::uint32_t>(width) == pngWidth && static_cast<std::uint32_t>(height) == pngHeight) {
        // An element of no pixels is not drawn at all.
        if (pngWidth == 0 || pngHeight == 0) return "the PNG has no pixels; the library draws nothing";
        // What a draw gets, asked of the library's own decoder.
        const ImageDrawingReport report =
            examineImageDrawing(png.get(), static_cast<std::size_t>(length), width, height);
        const std::uint64_t pixels = std::uint64_t(pngWidth) * pngHeight;
        const std::string drawn =
            report.interlaced ? std::to_string(report.pixelsFromData) + " of " + std::to_string(pixels) +
                                    " pixels of the interlaced image"
                              : "its first " + std::to_string(report.pixelsFromData / pngWidth) + " of " +
                                    std::to_string(pngHeight) + " rows";
        // Damage found after the last pixel still draws them all.
        const std::string rest = report.pixelsFromData == pixels
                                     ? "; the library draws the whole image all the same"
                                     : "; the library draws " + drawn + ", and the rest as opaque black";
        switch (report.drawing) {
            case ImageDrawing::Whole: return "";
            case ImageDrawing::FewerRows: return "the PNG's image data ends early" + rest;
            case ImageDrawing::InvalidData: return "the PNG's image data is not valid compressed data" + rest;
            case ImageDrawing::WrongCheck: return "the PNG's image data has a wrong check value (Adler-32)" + rest;
            case ImageDrawing::TooLarge: return "the PNG is too large to draw; the library draws nothing";
            case ImageDrawing::NotPng:
            case ImageDrawing::SizeMismatch:
            case ImageDrawing::Broken: break;
        }
        return "the PNG data is cut short or damaged" + rest;
    }
    return "the PNG is " + std::to_string(pngWidth) + " x " + std::to_string(pngHeight) +
           " pixels, but srcWidth and srcHeight say " + trimmed(w) + " x " + trimmed(h) + "; the library draws nothing";
}

struct SlottedProblem {
    int slot;   // -1 for the element itself, else the index of its child
    int order;  // within the element: its attributes in their order, then the rest
    Problem problem;
};

// One element's level: its problems, and the children the library skips.
class LevelCheck {
public:
    LevelCheck(const Language& language, const Reading& reading, xmlNode* element)
        : language_(language), model_(language.model), reading_(reading), original_(element) {}
    ~LevelCheck() {
        for (xmlNode* node : removed_) xmlFreeNode(node);
    }
    LevelCheck(const LevelCheck&) = delete;
    LevelCheck& operator=(const LevelCheck&) = delete;

    void run() {
        const ElementRule* rule = model_.rule(nameOf(original_));
        if (rule == nullptr) return;
        buildCopy(*rule);
        xmlRelaxNG* schema = language_.probe.level(model_.elementPattern(nameOf(original_)));
        if (schema != nullptr) {
            int round = 0;
            for (; round < kMaxRoundsPerElement && !givenUp_; ++round) {
                std::vector<Message> errors;
                if (validate(schema, doc_.get(), &errors) == 0 && errors.empty()) break;
                if (!handleRound(errors)) break;
            }
            if (round == kMaxRoundsPerElement)
                report(root_, "element '" + nameOf(original_) + "': more than " + std::to_string(kMaxRoundsPerElement) +
                                  " problems of its own; the rest of them are not told apart");
        }
        if (language_.library) libraryChecks(*rule);
        std::stable_sort(problems_.begin(), problems_.end(), [](const SlottedProblem& a, const SlottedProblem& b) {
            return a.slot != b.slot ? a.slot < b.slot : a.order < b.order;
        });
    }

    const std::vector<SlottedProblem>& problems() const { return problems_; }
    bool skipped(const xmlNode* child) const { return skipped_.count(child) != 0; }

private:
    enum class Kind { Misplaced, Namespace, Attributes, Text, Content, Other };

    // -- the copy ------------------------------------------------------------

    void buildCopy(const ElementRule& rule) {
        doc_.reset(xmlNewDoc(xml("1.0")));
        root_ = xmlDocCopyNode(original_, doc_.get(), 2);  // attributes and namespaces, no children
        xmlDocSetRootElement(doc_.get(), root_);
        root_->_private = original_;
        for (xmlNode* child = original_->children; child; child = child->next) {
            xmlNode* copy = nullptr;
            if (child->type == XML_ELEMENT_NODE) {
                // A child the element cannot hold at all is reported at once;
                // the validator would take one round for each.
                if (!hasName(rule.allowedChildren, nameOf(child))) {
                    misplaced(child, nullptr);
                    continue;
                }
                copy = xmlNewDocNode(doc_.get(), nullptr, child->name, nullptr);
                if (child->ns) xmlSetNs(copy, xmlNewNs(copy, child->ns->href, child->ns->prefix));
            } else if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
                copy = xmlNewDocText(doc_.get(), child->content);
            }
            if (copy == nullptr) continue;
            copy->_private = child;
            xmlAddChild(root_, copy);
        }
    }

    static xmlNode* originalOf(const xmlNode* copy) { return copy ? static_cast<xmlNode*>(copy->_private) : nullptr; }

    // -- rounds --------------------------------------------------------------

    static bool has(const std::vector<Message>& errors, int code) {
        return std::any_of(errors.begin(), errors.end(), [code](const Message& m) { return m.code == code; });
    }

    static xmlNode* elementOf(xmlNode* node) { return node && node->type == XML_ATTRIBUTE_NODE ? node->parent : node; }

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
            has(errors, XML_RELAXNG_ERR_LACKDATA) || has(errors, XML_RELAXNG_ERR_EXTRADATA) ||
            has(errors, XML_RELAXNG_ERR_TYPECMP) || has(errors, XML_RELAXNG_ERR_TYPEVAL))
            return Kind::Content;
        return Kind::Other;
    }

    // The element a message is about. The children in the copy are empty and
    // have no attributes, so only a misplaced or namespaced element can be a
    // child; the validator names whatever node it was at for the others
    // ("Element positionTransform failed to validate attributes" at a child).
    xmlNode* subjectOf(const Message& m) const {
        xmlNode* node = elementOf(m.node);
        if (node == nullptr || node->doc != doc_.get() || node->parent != root_) return root_;
        const Kind kind = classify({m});
        return kind == Kind::Misplaced || kind == Kind::Namespace ? node : root_;
    }

    // The messages about `node`.
    std::vector<Message> about(const std::vector<Message>& errors, const xmlNode* node) const {
        std::vector<Message> out;
        for (const Message& m : errors)
            if (subjectOf(m) == node) out.push_back(m);
        return out;
    }

    // One validation may reject several children; each is dealt with in this
    // round.
    bool handleRound(const std::vector<Message>& errors) {
        // "Extra element origin in interleave" names no node; the message
        // after it names the extra child.
        if (has(errors, XML_RELAXNG_ERR_INTEREXTRA))
            for (const Message& m : errors) {
                xmlNode* node = elementOf(m.node);
                if (node && node->doc == doc_.get() && node->parent == root_) return misplaced(originalOf(node), node);
            }
        std::vector<xmlNode*> nodes;
        for (const Message& m : errors) {
            xmlNode* node = subjectOf(m);
            if (std::find(nodes.begin(), nodes.end(), node) == nodes.end()) nodes.push_back(node);
        }
        // A fault of the element itself can make the validator reject its
        // children as well: the element comes first, its children next round.
        if (std::find(nodes.begin(), nodes.end(), root_) != nodes.end()) nodes = {root_};
        // So can a missing required child (the validator rejects the child
        // after it as out of place): the stand-in comes first.
        if (lacksRequiredChild()) nodes = {root_};
        bool progress = false;
        for (xmlNode* node : nodes) {
            if (givenUp_) break;
            if (node != root_ && node->parent != root_) continue;  // taken out this round
            const std::vector<Message> mine = about(errors, node);
            progress = handle(node, mine) || progress;
        }
        return progress;
    }

    bool lacksRequiredChild() const {
        const ElementRule* rule = model_.rule(nameOf(root_));
        if (rule == nullptr || openAtStop(reading_, original_)) return false;
        for (const auto& [child, least] : rule->requiredChildren) {
            int present = 0;
            for (xmlNode* c = xmlFirstElementChild(root_); c; c = xmlNextElementSibling(c))
                if (nameOf(c) == child) ++present;
            if (present < least) return true;
        }
        return false;
    }

    // False when nothing could be mended.
    bool handle(xmlNode* node, const std::vector<Message>& mine) {
        const Kind kind = classify(mine);
        if (++repairs_[node] > kMaxRepairsPerElement) {
            giveUp(node, kind);
            return node != root_;
        }
        bool changed = false;
        // A child in a namespace can be rejected as out of place too: the
        // namespace is what is wrong with it.
        if (kind == Kind::Namespace || (node != root_ && node->ns != nullptr)) changed = fixNamespace(node);
        else if (node != root_) changed = kind == Kind::Misplaced && misplaced(originalOf(node), node);
        // The validator's account of the element itself is too vague to go
        // by ("failed to validate attributes" for a bad content): each kind of
        // problem is looked for in turn.
        else changed = attributes() || content() || strayText();
        if (changed) return true;
        // What the schema says found nothing to mend: say so in plain words.
        giveUp(node, kind);
        return node != root_;
    }

    void giveUp(xmlNode* node, Kind kind) {
        const std::string name = nameOf(node);
        std::string message = "element '" + name + "' does not fit the schema here";
        if (kind == Kind::Attributes) message = "element '" + name + "': its attributes do not fit the schema";
        if (kind == Kind::Content) message = "element '" + name + "': its content does not fit the schema";
        if (node == root_) {
            report(node, message);
            givenUp_ = true;
            return;
        }
        misplacedMessage(originalOf(node), message);
        remove(node);
    }

    // -- reporting -----------------------------------------------------------

    std::string consequence(const std::string& what) const { return language_.library ? "; " + what : ""; }

    bool quiet(const xmlNode* copy) const {
        for (; copy; copy = copy->parent)
            if (synthetic_.count(copy)) return true;
        return false;
    }

    // The index of a child among the element's children, from a table made
    // when first needed: most elements never report about a child.
    int slotOf(const xmlNode* child) {
        if (slots_.empty()) {
            int slot = 0;
            for (const xmlNode* c = original_->children; c; c = c->next) slots_[c] = slot++;
        }
        auto found = slots_.find(child);
        return found == slots_.end() ? -1 : found->second;
    }

    // A problem of the element or of its child `about` (an original node).
    void reportAt(const xmlNode* about, long line, Problem p) {
        const xmlNode* element = about && about->type == XML_ELEMENT_NODE ? about : original_;
        const int slot = about == original_ || about == nullptr ? -1 : slotOf(about);
        p.line = line > 0 ? line : placeOf(element).line;
        if (line <= 0) p.column = placeOf(element).column;  // where the element's start tag begins
        // A problem in an attribute of the element itself is told where the attribute is.
        if (line <= 0 && element == original_ && !p.attribute.empty())
            if (const xmlAttr* attr = xmlHasNsProp(original_, xml(p.attribute.c_str()), nullptr)) {
                const AttributePlace place = placeOf(attr);
                if (place.line > 0) p.line = place.line, p.column = place.column;
            }
        p.path = pathOf(element);
        // A later round may find the same problem again.
        if (!reported_.insert({p.path, p.message}).second) return;
        int order = 0;
        for (const xmlAttr* a = original_->properties; a; a = a->next, ++order)
            if (slot < 0 && !p.attribute.empty() && text(a->name) == p.attribute) break;
        p.id = nearestId(element);
        if (p.element.empty()) p.element = nameOf(element);
        problems_.push_back({slot, order, std::move(p)});
    }
    void report(const xmlNode* copy, const std::string& message) {
        if (quiet(copy)) return;
        Problem p;
        p.message = message;
        reportAt(originalOf(copy), 0, std::move(p));
    }

    // -- repairs -------------------------------------------------------------

    void remove(xmlNode* copy) {
        if (copy == nullptr || copy == root_) return;
        xmlUnlinkNode(copy);
        removed_.push_back(copy);
    }

    static void setText(xmlNode* node, const std::string& value) {
        for (xmlNode* child = node->children; child;) {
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

    static int clearNamespace(xmlNode* node, const std::string& href) {
        int cleared = 0;
        if (node->ns && text(node->ns->href) == href) {
            xmlSetNs(node, nullptr);
            ++cleared;
        }
        for (xmlNode* child = node->children; child; child = child->next)
            if (child->type == XML_ELEMENT_NODE) cleared += clearNamespace(child, href);
        return cleared;
    }

    // One report for the element and everything inside it in the same
    // namespace: the namespace is taken off the original tree too.
    bool fixNamespace(xmlNode* copy) {
        if (copy->ns == nullptr) return false;
        const std::string href = text(copy->ns->href);
        clearNamespace(copy, href);
        const int cleared = clearNamespace(originalOf(copy), href);
        report(copy, "element '" + nameOf(copy) + "' is in the namespace '" + href + "'" +
                         (cleared > 1 ? " (and " + std::to_string(cleared - 1) + " more inside it)" : "") +
                         "; the language's elements have none" +
                         consequence(cleared > 1 ? "the library draws them all the same" : "the library draws it all the same"));
        return true;
    }

    // `skips` tells that the library takes no element of that name there.
    void misplacedMessage(const xmlNode* child, const std::string& message, bool skips = true) {
        skipped_.insert(child);
        Problem p;
        p.message = message + (skips ? consequence("the library skips it with everything inside it") : "");
        reportAt(child, 0, std::move(p));
    }

    // `child` is the original; `copy` its stand-in in the copy, if any.
    bool misplaced(const xmlNode* child, xmlNode* copy) {
        const std::string name = nameOf(child);
        const std::string parentName = nameOf(original_);
        const ElementRule* parentRule = model_.rule(parentName);
        if (model_.rule(name) == nullptr) {
            const std::string best = closest(name, model_.elementNames());
            misplacedMessage(child, "unknown element '" + name + "'" + (best.empty() ? "" : " (did you mean '" + best + "'?)"));
        } else if (parentRule && hasName(parentRule->allowedChildren, name)) {
            // The library may well take an element of a name that belongs
            // there (a second matrix component is read again), so nothing is
            // said of what it does.
            misplacedMessage(child, "element '" + name + "' is out of place inside '" + parentName +
                                        "' (wrong order, or once too often)", false);
        } else {
            std::string allowed;
            if (parentRule)
                allowed = parentRule->allowedChildren.empty() ? " ('" + parentName + "' takes no elements)"
                                                              : " (allowed there: " + joined(parentRule->allowedChildren) + ")";
            misplacedMessage(child, "element '" + name + "' is not allowed inside '" + parentName + "'" + allowed);
        }
        remove(copy);
        return true;
    }

    // "; the library reads it as X" for a value the schema rejects.
    // What the library then draws, from its own dispatch: ", so it ..." or
    // " and ...", or nothing.
    // A value written right, to see whether the element would then draw; null when none is known.
    static const std::string* repairFor(const ValuePattern* pattern) {
        static const std::string kSomePoint = "1,1,0", kSomeNumber = "1";
        if (pattern && pattern->haveExample) return &pattern->example;
        if (pattern && (pattern->kind == "point" || pattern->kind == "pointText")) return &kSomePoint;
        if (pattern && pattern->kind == "number") return &kSomeNumber;
        return nullptr;
    }

    // What the library then draws, from its own dispatch, after joiner; or nothing.
    // The element's other faults (mending_) are mended along with this one.
    std::string drawnClause(const std::string& attribute, const char* joiner, const ValuePattern* pattern = nullptr,
                            const Child* added = nullptr) const {
        if (!language_.library || language_.consequences == nullptr) return "";
        const std::string drawn = language_.consequences->of(original_, attribute, repairFor(pattern), added, &mending());
        return drawn.empty() ? "" : joiner + drawn;
    }

    // Every attribute of the element the schema rejects or misses, each
    // with a value it takes, and every missing child, so that a consequence
    // is told when only mending them all would make the element draw.
    // Gathered when a consequence is first asked for: a clean element costs
    // nothing more.
    const Mending& mending() const {
        if (mendingGathered_) return mending_;
        mendingGathered_ = true;
        const ElementRule* rule = model_.rule(nameOf(original_));
        if (rule == nullptr) return mending_;
        for (const AttributeRule& a : rule->attributes) {
            const std::string* value = repairFor(&a.value);
            if (value == nullptr) continue;
            const xmlAttr* attr = xmlHasNsProp(original_, xml(a.name.c_str()), nullptr);
            if (attr == nullptr ? a.required
                                : !language_.probe.accepts(a.value, true, contentOf(reinterpret_cast<const xmlNode*>(attr))))
                mending_.attributes.emplace_back(a.name, *value);
        }
        for (const auto& [child, least] : rule->requiredChildren) {
            int present = 0;
            for (xmlNode* c = xmlFirstElementChild(original_); c; c = xmlNextElementSibling(c))
                if (nameOf(c) == child) ++present;
            if (present < least) mending_.children.push_back(missingChild(child, least - present));
        }
        return mending_;
    }

    // A missing child written right: its text a value the schema takes.
    Child missingChild(const std::string& child, int count) const {
        Child missing{child, "", count};
        if (const ElementRule* childRule = model_.rule(child))
            if (childRule->hasText)
                missing.text = childRule->textValue.haveExample ? childRule->textValue.example : "1,1,0";
        return missing;
    }

    std::string readsClause(const ValuePattern& pattern, const std::string& value, Problem& p,
                            const std::string& attribute = "") const {
        if (!language_.library) return "";
        const LibraryValue r = libraryReads(pattern.kind, value, pattern.keywords);
        // A keyword the library does not take: what that costs, from its dispatch.
        if (!r.known) return drawnClause(attribute, "; the library ", &pattern);
        if (!r.read) {
            const std::string drawn = drawnClause(attribute, "", &pattern);
            if (drawn.rfind("draws '", 0) == 0) return "; the library cannot read it and " + drawn;
            return "; the library cannot read it" + (drawn.empty() ? "" : ", so it " + drawn);
        }
        p.reads = r.shown;
        return "; the library reads it as " + r.shown;
    }

    bool attributes() {
        const ElementRule* rule = model_.rule(nameOf(root_));
        if (rule == nullptr) return false;
        const std::string element = "element '" + nameOf(root_) + "': ";
        bool changed = false;
        std::vector<std::string> known;
        for (const AttributeRule& a : rule->attributes) known.push_back(a.name);

        for (xmlAttr* attr = root_->properties; attr;) {
            xmlAttr* next = attr->next;
            const std::string name = text(attr->name);
            const AttributeRule* match = nullptr;
            for (const AttributeRule& a : rule->attributes)
                if (a.name == name && attr->ns == nullptr) match = &a;
            Problem p;
            p.attribute = name;
            if (match == nullptr) {
                const std::string shown = attr->ns && attr->ns->prefix ? text(attr->ns->prefix) + ":" + name : name;
                const std::string takes =
                    known.empty() ? " ('" + nameOf(root_) + "' takes none)" : " ('" + nameOf(root_) + "' takes " + joined(known) + ")";
                std::string hint = suggestion(name, known);
                // A child element written as an attribute.
                if (attr->ns == nullptr && hasName(rule->allowedChildren, name))
                    hint = " ('" + nameOf(root_) + "' takes it as a child element: <" + name + ">" +
                           contentOf(reinterpret_cast<xmlNode*>(attr)) + "</" + name + ">)";
                p.message = element + "unknown attribute '" + shown + "'" + (hint.empty() ? takes : hint) +
                            consequence("the library ignores it");
                badAttributes_.insert(name);
                reportAt(original_, 0, std::move(p));
                xmlRemoveProp(attr);
                changed = true;
            } else {
                const std::string value = contentOf(reinterpret_cast<xmlNode*>(attr));
                if (!language_.probe.accepts(match->value, true, value)) {
                    p.value = value;
                    p.message = element + "attribute '" + name + "': " + quoted(value) + " is not " +
                                match->value.description;
                    p.message += readsClause(match->value, value, p, name) + suggestion(value, match->value.keywords);
                    badAttributes_.insert(name);
                    reportAt(original_, 0, std::move(p));
                    if (match->value.haveExample)
                        xmlSetProp(root_, xml(name.c_str()), xml(match->value.example.c_str()));
                    else
                        xmlRemoveProp(attr);
                    changed = true;
                }
            }
            attr = next;
        }
        for (const AttributeRule& a : rule->attributes) {
            if (!a.required || xmlHasNsProp(root_, xml(a.name.c_str()), nullptr)) continue;
            Problem p;
            p.attribute = a.name;
            p.message = element + "missing attribute '" + a.name + "'" +
                        (nameOf(root_) == "image" || a.value.description.empty() ? "" : " (" + a.value.description + ")") +
                        drawnClause(a.name, "; without it the library ", &a.value);
            reportAt(original_, 0, std::move(p));
            if (!a.value.haveExample) {
                givenUp_ = true;  // nothing to put in its place: the rest of this level is not judged
                return true;
            }
            xmlSetProp(root_, xml(a.name.c_str()), xml(a.value.example.c_str()));
            changed = true;
        }
        return changed;
    }

    bool strayText() {
        std::string stray;
        long line = 0;
        for (xmlNode* child = root_->children; child;) {
            xmlNode* next = child->next;
            if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
                const std::string content = contentOf(child);
                if (!trimmed(content).empty()) {
                    if (stray.empty()) {
                        stray = trimmed(content);
                        const xmlNode* original = originalOf(child);
                        const auto firstWord = content.begin() + static_cast<std::ptrdiff_t>(content.find_first_not_of(" \t\r\n"));
                        line = placeOf(original).line + std::count(content.begin(), firstWord, '\n');
                        Problem p;
                        p.value = stray;
                        p.message = "element '" + nameOf(root_) + "': text " + quoted(stray) + " has no place here" +
                                    consequence("the library ignores it");
                        reportAt(original, line, std::move(p));
                    }
                    xmlUnlinkNode(child);
                    xmlFreeNode(child);
                }
            }
            child = next;
        }
        return !stray.empty();
    }

    bool content() {
        const ElementRule* rule = model_.rule(nameOf(root_));
        if (rule == nullptr) return false;
        if (rule->hasText) {
            const std::string value = contentOf(root_);
            if (language_.probe.accepts(rule->textValue, false, value)) return false;
            Problem p;
            p.value = trimmed(value);
            p.message = "element '" + nameOf(root_) + "': " + quoted(trimmed(value)) + " is not " + rule->textValue.description;
            if (nameOf(root_) == "image" && language_.library) {
                bool isPng = false;
                const std::string outcome = imageOutcome(original_, isPng);
                if (!outcome.empty()) p.message += "; " + outcome;
                imageReported_ = true;
            } else {
                p.message += readsClause(rule->textValue, value, p);
            }
            badText_ = true;
            reportAt(original_, 0, std::move(p));
            if (!rule->textValue.haveExample) {
                givenUp_ = true;
                return true;
            }
            setText(root_, rule->textValue.example);
            return true;
        }
        // Missing children: stand-ins in front of the others (the schema puts
        // required children first), never reported themselves. An element
        // that was still open where the reading stopped lacks them because of
        // the stop, which is reported on its own.
        const bool cutShort = openAtStop(reading_, original_);
        bool changed = false;
        xmlNode* firstElement = xmlFirstElementChild(root_);
        for (const auto& [child, least] : rule->requiredChildren) {
            int present = 0;
            for (xmlNode* c = xmlFirstElementChild(root_); c; c = xmlNextElementSibling(c))
                if (nameOf(c) == child) ++present;
            if (present >= least) continue;
            if (!cutShort) {
                const Child missing = missingChild(child, least - present);
                std::string unused = drawnClause("", least > 1 ? "; without them the library "
                                                                          : "; without it the library ",
                                                 nullptr, &missing);
                if (unused.empty()) unused = consequence("the library does not use the element");
                if (least == 1)
                    report(root_, "element '" + nameOf(root_) + "' lacks its '" + child + "' child" + unused);
                else
                    report(root_, "element '" + nameOf(root_) + "' needs at least " + std::to_string(least) + " '" + child +
                                      "' children, it has " + std::to_string(present) + unused);
            }
            for (; present < least; ++present) {
                xmlNode* standIn = xmlNewDocNode(doc_.get(), nullptr, xml(child.c_str()), nullptr);
                synthetic_.insert(standIn);
                if (firstElement) xmlAddPrevSibling(firstElement, standIn);
                else xmlAddChild(root_, standIn);
            }
            changed = true;
        }
        return changed;
    }

    // -- beyond the schema: what the library makes of values it accepts ------

    void libraryChecks(const ElementRule& rule) {
        for (xmlAttr* attr = original_->properties; attr; attr = attr->next) {
            const std::string name = text(attr->name);
            if (attr->ns != nullptr || badAttributes_.count(name)) continue;
            const AttributeRule* match = nullptr;
            for (const AttributeRule& a : rule.attributes)
                if (a.name == name) match = &a;
            if (match == nullptr) continue;
            const std::string value = contentOf(reinterpret_cast<xmlNode*>(attr));
            const LibraryValue r = libraryReads(match->value.kind, value);
            if (!r.known || !r.read) continue;
            Problem p;
            p.attribute = name;
            p.value = value;
            p.reads = r.shown;
            p.warning = true;
            const std::string element = "element '" + nameOf(original_) + "': attribute '" + name + "': ";
            if (!r.finite) {
                p.message = element + quoted(value) + " is beyond what a 64-bit number holds; the library reads it as " + r.shown;
                reportAt(original_, 0, std::move(p));
            } else if (name == "angle" && match->value.kind == "number" && std::fabs(r.number) > kFullTurn) {
                p.message = element + quoted(value) + " is more than a full turn; angles are in radians, and the "
                                                       "library turns by " + r.shown + " radians";
                reportAt(original_, 0, std::move(p));
            } else if (name == "radius" && match->value.kind == "number" && !(r.number > 0.0)) {
                p.message = element + quoted(value) + " is not above zero; the library hands the host a circle of "
                                                       "radius " + r.shown + ", and nothing is drawn";
                reportAt(original_, 0, std::move(p));
            }
        }
        if (rule.hasText && !badText_) {
            const std::string value = contentOf(original_);
            const LibraryValue r = libraryReads(rule.textValue.kind, value);
            if (r.known && r.read && !r.finite) {
                Problem p;
                p.value = trimmed(value);
                p.reads = r.shown;
                p.warning = true;
                p.message = "element '" + nameOf(original_) + "': " + quoted(trimmed(value)) +
                            " is beyond what a 64-bit number holds; the library reads it as " + r.shown;
                reportAt(original_, 0, std::move(p));
            }
        }
        if (nameOf(original_) == "polyline" && !badAttributes_.count("isClosed")) closedWithTwoVertices();
        if (nameOf(original_) == "image" && !imageReported_ && !badAttributes_.count("srcWidth") &&
            !badAttributes_.count("srcHeight")) {
            bool isPng = false;
            const std::string outcome = imageOutcome(original_, isPng);
            if (!outcome.empty()) {
                Problem p;
                if (trimmed(contentOf(original_)).empty()) p.message = "element 'image' holds no image data; " + outcome;
                else if (!isPng) p.message = "element 'image': its text is not a PNG file; " + outcome;
                else p.message = "element 'image': " + outcome;
                reportAt(original_, 0, std::move(p));
            }
        }
    }

    // A closed polyline needs three vertices to enclose anything: with two,
    // the library draws the open segment between them.
    void closedWithTwoVertices() {
        const xmlAttr* closed = xmlHasNsProp(original_, xml("isClosed"), nullptr);
        if (closed == nullptr || libraryReads("boolean", contentOf(reinterpret_cast<const xmlNode*>(closed))).shown != "true")
            return;
        int vertices = 0;
        for (xmlNode* list = xmlFirstElementChild(original_); list; list = xmlNextElementSibling(list))
            if (nameOf(list) == "vertices")
                for (xmlNode* v = xmlFirstElementChild(list); v; v = xmlNextElementSibling(v))
                    if (nameOf(v) == "vertex") ++vertices;
        if (vertices != 2) return;
        Problem p;
        p.attribute = "isClosed";
        p.value = contentOf(reinterpret_cast<const xmlNode*>(closed));
        p.warning = true;
        p.message = "element 'polyline': attribute 'isClosed' is true, but the polyline has 2 vertices; a closed "
                    "shape needs 3, and the library draws the open segment between the two";
        reportAt(original_, 0, std::move(p));
    }

    const Language& language_;
    const SchemaModel& model_;
    const Reading& reading_;
    xmlNode* original_;
    DocPtr doc_;
    xmlNode* root_ = nullptr;
    std::unordered_map<const xmlNode*, int> slots_;
    std::vector<SlottedProblem> problems_;
    std::set<std::pair<std::string, std::string>> reported_;
    std::set<const xmlNode*> synthetic_;
    std::set<const xmlNode*> skipped_;
    std::set<std::string> badAttributes_;
    std::vector<xmlNode*> removed_;
    std::map<const xmlNode*, int> repairs_;
    mutable Mending mending_;
    mutable bool mendingGathered_ = false;
    bool badText_ = false;
    bool imageReported_ = false;
    bool givenUp_ = false;
};

class DocumentWalk {
public:
    DocumentWalk(const Language& language, const Reading& reading, ProblemSink& sink)
        : language_(language), reading_(reading), sink_(sink) {}

    bool run() {
        // The declaration comes before everything in it.
        if (language_.library && reading_.misdeclared && !sink_.found(reading_.encoding)) return false;
        xmlNode* root = reading_.doc ? xmlDocGetRootElement(reading_.doc.get()) : nullptr;
        if (root != nullptr) {
            const std::vector<std::string> starts = language_.model.startElements();
            if (!starts.empty() && !hasName(starts, text(root->name))) {
                Problem p;
                p.line = placeOf(root).line;
                p.column = placeOf(root).column;
                p.path = pathOf(root);
                p.element = text(root->name);
                p.message = "the document element is '" + p.element + "', not " +
                            (starts.size() == 1 ? "'" + starts.front() + "'" : "one of " + joined(starts)) +
                            (language_.library ? "; the library draws nothing" : "");
                return sink_.found(p) && endOfReading();
            }
            if (!walk(root)) return false;
        }
        return endOfReading();
    }

private:
    bool walk(xmlNode* element) {
        LevelCheck level(language_, reading_, element);
        level.run();
        const std::vector<SlottedProblem>& problems = level.problems();
        std::size_t next = 0;
        auto emitUpTo = [&](int slot) {
            for (; next < problems.size() && problems[next].slot <= slot; ++next)
                if (!sink_.found(problems[next].problem)) return false;
            return true;
        };
        if (!emitUpTo(-1)) return false;
        if (language_.library && !idWarning(element)) return false;
        int slot = 0;
        for (xmlNode* child = element->children; child; child = child->next, ++slot) {
            if (!emitUpTo(slot)) return false;
            if (child->type == XML_ELEMENT_NODE && !level.skipped(child) && language_.model.rule(text(child->name)))
                if (!walk(child)) return false;
        }
        return emitUpTo(slot);
    }

    // An id that a pick cannot tell from another: empty, or written before.
    bool idWarning(const xmlNode* element) {
        if (text(element->name) != "graphics") return true;
        const xmlAttr* attr = xmlHasNsProp(element, xml("id"), nullptr);
        if (attr == nullptr || attr->ns != nullptr) return true;
        const std::string id = nearestId(element);  // as the library records it
        const AttributePlace place = placeOf(attr);
        Problem p;
        p.line = place.line > 0 ? place.line : placeOf(element).line;
        p.column = place.line > 0 ? place.column : placeOf(element).column;
        p.path = pathOf(element);
        p.id = id;
        p.element = "graphics";
        p.attribute = "id";
        p.value = id;
        p.warning = true;
        const auto seen = firstIdLine_.emplace(id, p.line);
        if (id.empty())
            p.message = "element 'graphics': attribute 'id' is empty; the library hands out a marker for it, but "
                        "the id a pick reports tells the caller nothing";
        else if (!seen.second)
            p.message = "element 'graphics': attribute 'id': '" + id + "' is also the id of an element on line " +
                        std::to_string(seen.first->second) + "; a pick cannot tell the two apart";
        else
            return true;
        return sink_.found(p);
    }

    // What ended the reading, after everything read before it.
    bool endOfReading() {
        const xmlNode* at = reading_.stopAt;
        auto placed = [at](Problem p) {
            if (at != nullptr) {
                p.path = pathOf(at);
                p.id = nearestId(at);
            }
            return p;
        };
        const bool stopBeforeZero = reading_.stopped && (!reading_.zeroByte || reading_.stop.line < reading_.zero.line);
        if (stopBeforeZero && !sink_.found(placed(reading_.stop))) return false;
        if (reading_.zeroByte && !sink_.found(placed(reading_.zero))) return false;
        if (!reading_.stopped && !reading_.zeroByte && !reading_.doc) {
            Problem p;
            p.line = 1;
            p.message = std::string("the document is empty") + (language_.library ? "; the library draws nothing" : "");
            return sink_.found(p);
        }
        return true;
    }

    const Language& language_;
    const Reading& reading_;
    ProblemSink& sink_;
    std::map<std::string, long> firstIdLine_;  // every id so far, with the line of its first element
};

}  // namespace

bool checkDocument(const Language& language, const Reading& reading, ProblemSink& sink) {
    return DocumentWalk(language, reading, sink).run();
}

}  // namespace check
}  // namespace zodraw
