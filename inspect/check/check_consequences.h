// What a problem costs the drawing, told from the library's own dispatch
// rather than from rules written out again here: the element's branch of the
// document (its ancestors with their attributes, the element with all it
// holds) is drawn on the recording host as it stands and changed three ways,
// and the host calls compared.
#pragma once

#include <libxml/tree.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace zodraw {
namespace check {

// A branch larger than this is not drawn: the consequence is left untold
// rather than the check made slow.
constexpr std::size_t kMaxConsequenceBranchBytes = 1 << 20;
// Branches drawn per file at most, and bytes of them drawn in all (each
// branch is drawn four or five times); past either, the messages keep what
// the readers say alone, so that a file with a hundred thousand problems is
// still checked in seconds.
constexpr long kMaxConsequencesPerFile = 2000;
constexpr std::size_t kMaxConsequenceBytesPerFile = std::size_t(64) << 20;

// A missing child, to see whether the element would draw with it.
struct Child {
    std::string name;
    std::string text;  // a value the schema takes for its text, or empty
    int count = 1;
};

// Other faults of the same element mended along with the one asked about,
// when only all of them together cost the drawing (an image without uDir
// and vDir draws with either of them back, but with both back it does).
struct Mending {
    std::vector<std::pair<std::string, std::string>> attributes;  // name, a value the schema takes
    std::vector<Child> children;                                   // missing children
};

class Consequences {
public:
    // What the library then draws, as a phrase to follow "the library"
    // ("draws nothing of 'line'"), for a problem in element (in attribute,
    // when given: unreadable, or missing); empty when the comparison tells
    // nothing plain or the budget is spent. repaired, when given, is a
    // value the schema takes for the attribute (for the text, with no
    // attribute), to see whether the element would draw written right.
    // added, when given, is a missing child.
    // more, when given, is mended too in that repaired copy.
    std::string of(const xmlNode* element, const std::string& attribute, const std::string* repaired = nullptr,
                   const Child* added = nullptr, const Mending* more = nullptr);
    void newFile() { drawn_ = 0, bytes_ = 0; }

private:
    long drawn_ = 0;
    std::size_t bytes_ = 0;
};

}  // namespace check
}  // namespace zodraw
