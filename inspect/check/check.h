// zodraw check: the parts of the command and what they share.
//
// A file is read as the library reads it (up to its first zero byte, through
// the same parser with the same settings, as far as the parser goes), into a
// tree of what the parser delivered. Each element of that tree is then judged
// on its own against the schema, its children standing in as empty
// placeholders, so that the cost grows with the document and not with the
// square of its problems. Problems are handed to a sink as they are found, in
// document order.
#pragma once

#include <libxml/tree.h>

#include <cstdint>
#include <memory>
#include <string>

namespace zodraw {
namespace check {

struct Problem {
    long line = 0;
    long column = 0;        // of an attribute's value, in bytes from 1; 0 when not told
    std::string path;       // /drawable/graphics[2]/line[1]
    std::string id;         // the nearest enclosing id, or empty
    std::string element;    // the element the problem is about, or empty
    std::string attribute;  // the attribute, or empty
    std::string value;      // the value concerned, or empty
    std::string reads;      // what the library makes of the value, or empty
    std::string message;
    bool warning = false;   // the library draws it, perhaps not as meant
};

// Where problems go. found() returns false once no more are wanted.
class ProblemSink {
public:
    virtual ~ProblemSink() = default;
    virtual bool found(const Problem& problem) = 0;
};

struct DocDeleter {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocDeleter>;

// What is kept for each node of the tree the reader builds, in the node's
// _private field: its line and its position among same-named siblings; and,
// for an element, in its extra field, the column of its start tag's '<'.
struct NodePlace {
    long line;            // of an element, where its start tag begins
    std::uint32_t index;  // 1 for the first sibling of that name
    long column = 0;      // of an element's '<', in bytes from 1; 0 when not told
};
NodePlace placeOf(const xmlNode* node);
void setPlace(xmlNode* node, long line, std::uint32_t index, long column = 0);

// Where an attribute's value starts, kept in the attribute's _private field:
// its own line, which in a start tag over several lines is not the line the
// tag ends on, and its column. Both 0 when the parser gave no position (a
// value it had to rewrite, as for an entity reference).
struct AttributePlace {
    long line;
    long column;
};
AttributePlace placeOf(const xmlAttr* attribute);
void setPlace(xmlAttr* attribute, long line, long column);

// The element's path from the document element, /drawable/graphics[2]/...
std::string pathOf(const xmlNode* element);
// The id of the element or of the nearest element around it that has one.
std::string nearestId(const xmlNode* element);

// The tree of what the library's parser delivers, and where and why it
// stopped short of the end of the file, if it did.
struct Reading {
    DocPtr doc;                     // null when nothing was delivered
    bool stopped = false;           // the parser stopped before the end
    Problem stop;                   // why, when stopped
    const xmlNode* stopAt = nullptr;  // innermost element open at the stop
    bool zeroByte = false;
    Problem zero;                   // the zero byte, when there is one
    bool misdeclared = false;       // saved as UTF-8, declared in another encoding
    Problem encoding;               // what that does, when so
};
Reading readAsLibrary(const std::string& bytes);

// True when the node was still open when the parser stopped.
bool openAtStop(const Reading& reading, const xmlNode* node);

}  // namespace check
}  // namespace zodraw
