/*
 * Measures the mistyped word against each candidate by the number of single-letter insertions,
 * deletions and replacements, and keeps the nearest. A candidate that matches once letter case and
 * the blanks around the typed word are put aside counts as distance 0.
 */
#include "inspect/check/suggestion.h"

#include <algorithm>

namespace zodraw {

namespace {

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string trimmed(const std::string& s) {
    const char* blanks = " \t\r\n";
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

std::size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // One row of the table is enough: row[j] still holds the value from above, row[j - 1]
            // the one to the left, and diagonal the overwritten one.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string closest(const std::string& wrong, const std::vector<std::string>& candidates) {
    const std::string key = lower(trimmed(wrong));
    std::string best;
    std::size_t bestDistance = kSuggestionDistance + 1;
    for (const std::string& candidate : candidates) {
        const std::size_t d = lower(candidate) == key ? 0 : editDistance(wrong, candidate);
        // Strictly less, so the earlier candidate wins a tie, and a distance of 3 never beats the
        // starting value.
        if (d < bestDistance && candidate != wrong) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace zodraw
