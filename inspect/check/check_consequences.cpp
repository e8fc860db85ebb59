/*
 * Finds out what a faulty element costs a drawing by drawing it, not by rules. The element's
 * branch is turned back into XML text in up to five variants, each is drawn by the library on a
 * recording host, and the lists of host calls are compared. Two equal lists mean that whatever
 * separates the variants has no effect, and the phrase returned is chosen from which lists match.
 * The counters for branches and bytes carry over from call to call, so newFile() has to run before
 * another file gets a full budget.
 */
#include "inspect/check/check_consequences.h"

#include <string>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "testkit/recording_host.h"

namespace zodraw {
namespace check {

namespace {

enum class Variant { AsWritten, WithoutAttribute, Repaired, WithoutElement, ChildrenInItsPlace };

// Tabs and line feeds in an attribute become character references because an XML parser turns raw
// ones into spaces: a tab between a and b is written a&#9;b and comes back as a tab. A carriage
// return needs this in text too, where line-end handling would alter it. A null text gives an
// empty string.
std::string escaped(const xmlChar* text, bool attribute) {
    std::string out;
    for (const xmlChar* c = text; c && *c; ++c) {
        switch (*c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += attribute ? "&quot;" : "\""; break;
        case '\r': out += "&#13;"; break;
        case '\t': out += attribute ? "&#9;" : "\t"; break;
        case '\n': out += attribute ? "&#10;" : "\n"; break;
        default: out.push_back(static_cast<char>(*c));
        }
    }
    return out;
}

// A change to one element: an attribute left out, or given another value
// (added when missing), or the text given another value.
struct Change {
    // Empty means that value, when set, replaces the element's text instead of an attribute.
    std::string attribute;
    bool leaveOut = false;
    // The pointers here and below are borrowed and have to outlive the write.
    const std::string* value = nullptr;
    const Child* addChild = nullptr;  // children added at the front
    const Mending* more = nullptr;     // further attributes set and children added
};

// Writes local names only, without prefixes or namespace declarations. An attribute named by the
// change keeps its position, and one the element lacks goes after the existing ones. When neither
// leaveOut nor value is set, the attribute is written as it stands.
std::string startTag(const xmlNode* node, const Change& change = {}) {
    std::string out = "<" + std::string(reinterpret_cast<const char*>(node->name));
    bool written = false;
    for (const xmlAttr* a = node->properties; a; a = a->next) {
        const std::string name = reinterpret_cast<const char*>(a->name);
        if (!change.attribute.empty() && name == change.attribute) {
            written = true;
            if (change.leaveOut) continue;
            if (change.value != nullptr) {
                out += " " + name + "=\"" + escaped(reinterpret_cast<const xmlChar*>(change.value->c_str()), true) + "\"";
                continue;
            }
        }
        // Returns a new string with entities replaced by their text, which has to be released with
        // xmlFree; it can be null for an empty value, which escaped takes.
        xmlChar* value = xmlNodeListGetString(node->doc, a->children, 1);
        out += " " + name + "=\"" + escaped(value, true) + "\"";
        xmlFree(value);
    }
    if (!written && !change.attribute.empty() && change.value != nullptr)
        out += " " + change.attribute + "=\"" +
               escaped(reinterpret_cast<const xmlChar*>(change.value->c_str()), true) + "\"";
    if (change.more != nullptr)
        for (const auto& [name, value] : change.more->attributes)
            if (name != change.attribute && !xmlHasNsProp(node, reinterpret_cast<const xmlChar*>(name.c_str()), nullptr))
                out += " " + name + "=\"" + escaped(reinterpret_cast<const xmlChar*>(value.c_str()), true) + "\"";
    return out + ">";
}

std::string endTag(const xmlNode* node) { return "</" + std::string(reinterpret_cast<const char*>(node->name)) + ">"; }

// The node and all it holds, as text; false once past the size limit.
bool write(const xmlNode* node, std::string& out, const Change& change = {}) {
    // Tested on entry to each node against the whole branch so far, so the finished text can pass
    // the limit by what the last node adds.
    if (out.size() > kMaxConsequenceBranchBytes) return false;
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
        out += escaped(node->content, false);
        return true;
    }
    // Comments and other node types are left out, which is no failure.
    if (node->type != XML_ELEMENT_NODE) return true;
    out += startTag(node, change);
    auto add = [&out](const Child& child) {
        for (int i = 0; i < child.count; ++i) out += "<" + child.name + ">" + child.text + "</" + child.name + ">";
    };
    // The child asked about comes first. The list in more can name the same child, as it gathers
    // all that the element lacks, so that name is passed over below and not added twice.
    if (change.addChild != nullptr) add(*change.addChild);
    if (change.more != nullptr)
        for (const Child& child : change.more->children)
            if (change.addChild == nullptr || child.name != change.addChild->name) add(child);
    // The text changed: the new value in place of all of it.
    if (change.attribute.empty() && change.value != nullptr) {
        // The new text is written once and the old text nodes are dropped, or both values would
        // run together; child elements stay.
        out += escaped(reinterpret_cast<const xmlChar*>(change.value->c_str()), false);
        for (const xmlNode* c = node->children; c; c = c->next)
            if (c->type == XML_ELEMENT_NODE && !write(c, out)) return false;
    } else {
        for (const xmlNode* c = node->children; c; c = c->next)
            if (!write(c, out)) return false;
    }
    out += endTag(node);
    return true;
}

// The branch down to element, changed as variant says: its ancestors' start
// tags with their attributes, and all that its parent holds (a vertex counts
// among its neighbours); empty past the limit.
std::string branch(const xmlNode* element, const std::string& attribute, const std::string* repaired, Variant variant,
                   const Child* added = nullptr, const Mending* more = nullptr) {
    // Nearest ancestor first: read backwards for the start tags, forwards for the end tags.
    std::vector<const xmlNode*> ancestors;
    for (const xmlNode* n = element->parent; n && n->type == XML_ELEMENT_NODE; n = n->parent) ancestors.push_back(n);
    std::string out;
    for (auto a = ancestors.rbegin(); a != ancestors.rend(); ++a) out += startTag(*a);
    bool fits = true;
    // The document element has no parent element, so the loop then runs once, for the element
    // alone.
    const xmlNode* first = ancestors.empty() ? element : element->parent->children;
    for (const xmlNode* c = first; c && fits; c = ancestors.empty() ? nullptr : c->next) {
        if (c != element) {
            fits = write(c, out);
            continue;
        }
        switch (variant) {
        case Variant::AsWritten: fits = write(element, out); break;
        case Variant::WithoutAttribute: fits = write(element, out, Change{attribute, true, nullptr}); break;
        case Variant::Repaired:
        // With no attribute name, repaired stands in for the text; with repaired null, only the
        // added children and further attributes change.
        fits = write(element, out, Change{attribute, false, repaired, added, more});
        break;
        case Variant::WithoutElement: break;
        case Variant::ChildrenInItsPlace:
            for (const xmlNode* g = element->children; g && fits; g = g->next) fits = write(g, out);
            break;
        }
    }
    if (!fits) return "";
    for (const xmlNode* a : ancestors) out += endTag(a);
    return out;
}

// Each draw gets a fresh drawable and host, so no state from one variant shows up in the calls of
// the next.
std::vector<std::string> drawn(const std::string& document) {
    ZoGiXmlDrawStream drawable;
    drawable.setXmlString(document.c_str());
    zorecord::RecordingHost host;
    host.draw(drawable);
    return host.lines();
}

bool holdsElements(const xmlNode* element) {
    for (const xmlNode* c = element->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) return true;
    return false;
}

bool drawsGeometry(const std::string& name) {
    return name == "line" || name == "polyline" || name == "polygon" || name == "circle" || name == "image";
}

// What the library keeps when a trait attribute of graphics is left aside.
std::string traitKept(const std::string& attribute) {
    // An empty answer for other attributes sends the caller on to the general comparisons.
    if (attribute == "color") return "the colour in force stays";
    if (attribute == "linetype") return "the line type in force stays";
    if (attribute == "lineweight") return "the line weight in force stays";
    if (attribute == "filled") return "the fill in force stays";
    if (attribute == "id") return "what it draws is picked as its surroundings are";
    return "";
}

}  // namespace

std::string Consequences::of(const xmlNode* element, const std::string& attribute, const std::string* repaired,
                             const Child* added, const Mending* more) {
    // A branch past the size limit returns just below without using up any budget.
    if (element == nullptr || drawn_ >= kMaxConsequencesPerFile || bytes_ >= kMaxConsequenceBytesPerFile) return "";
    const std::string written = branch(element, attribute, repaired, Variant::AsWritten);
    if (written.empty()) return "";
    ++drawn_;
    // Charged as five full drawings, even when fewer variants are needed. With branches of 1 MiB,
    // twelve bring the total to 60 MiB, the thirteenth is still drawn and brings it to 65, and the
    // next call is refused at the 64 MiB limit.
    bytes_ += 5 * written.size();
    auto draw = [&](Variant v) { return drawn(branch(element, attribute, repaired, v, added, more)); };
    const std::vector<std::string> asWritten = drawn(written);
    const std::vector<std::string> withoutElement = draw(Variant::WithoutElement);
    const std::vector<std::string> childrenInPlace = draw(Variant::ChildrenInItsPlace);
    // False for a missing attribute. The list without it is then just a copy of asWritten, so
    // every test of that list has to ask hasAttribute first.
    const bool hasAttribute =
        !attribute.empty() && xmlHasNsProp(element, reinterpret_cast<const xmlChar*>(attribute.c_str()), nullptr);
    const std::vector<std::string> withoutAttribute = hasAttribute ? draw(Variant::WithoutAttribute) : asWritten;
    const std::vector<std::string> asMeant = repaired || added || more ? draw(Variant::Repaired) : asWritten;
    const std::string name = reinterpret_cast<const char*>(element->name);
    const std::string kept = hasAttribute && name == "graphics" ? traitKept(attribute) : "";
    if (!kept.empty() && asWritten == withoutAttribute)
        return "draws '" + name + "' as if the attribute were not there: " + kept;
    // Has to come before the last two comparisons: an element that leaves no trace could match
    // those as well, and would be described too mildly.
    if (asWritten == withoutElement) {
        // Nothing of it drawn; worth telling only when it would draw, written right.
        if (asMeant == asWritten && childrenInPlace == asWritten) return "";
        // The largest part it takes with it, below the graphics that hold it
        // (a polyline left with one vertex draws nothing).
        // Each is drawn with its own surroundings, with and without it.
        const xmlNode* lost = nullptr;
        // Climbs without stopping at a mismatch, so the outermost match wins: for a bad vertex
        // that spoils its polyline, both the vertices and the polyline match, and the polyline is
        // named. The document element is not tried.
        for (const xmlNode* up = element->parent; up && up->parent && up->parent->type == XML_ELEMENT_NODE;
             up = up->parent) {
            if (xmlStrEqual(up->name, reinterpret_cast<const xmlChar*>("graphics"))) break;
            if (drawn(branch(up, "", nullptr, Variant::AsWritten)) == drawn(branch(up, "", nullptr, Variant::WithoutElement)))
                lost = up;
        }
        // A transform takes the graphics it holds with it.
        bool holdsGraphics = false;
        for (const xmlNode* c = lost ? lost->children : nullptr; c; c = c->next)
            holdsGraphics = holdsGraphics || (c->type == XML_ELEMENT_NODE &&
                                              xmlStrEqual(c->name, reinterpret_cast<const xmlChar*>("graphics")));
        if (lost != nullptr)
            return "draws nothing of the '" + std::string(reinterpret_cast<const char*>(lost->name)) + "' it belongs to" +
                   (holdsGraphics ? ", or of the graphics inside it" : "");
        // Asked before the geometry names, so that a polyline with its vertices inside gets the
        // wider phrase.
        if (holdsElements(element)) return "draws nothing of '" + name + "' or of anything inside it";
        if (drawsGeometry(name)) return "draws nothing of '" + name + "'";
        return "leaves '" + name + "' out, as if it were not written";
    }
    if (hasAttribute && asWritten == withoutAttribute) return "draws '" + name + "' as if the attribute were not there";
    // An element without children cannot get here with a match: putting its children in its place
    // equals leaving it out, which was answered above.
    if (asWritten == childrenInPlace) return "draws what is inside '" + name + "' as if '" + name + "' were not there";
    // The lists differ in a way no phrase covers; the caller then leaves this clause out or uses
    // its own wording.
    return "";
}

}  // namespace check
}  // namespace zodraw
