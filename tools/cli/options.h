// Command-line options in the style of rsvg-convert: "-o FILE", "-oFILE",
// "--output FILE" and "--output=FILE"; "--" ends the options and "-" alone
// is an argument (standard input).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace zodraw {

struct OptionDef {
    char shortName;        // 0 when there is none
    const char* longName;  // without the leading "--"
    bool takesValue;
};

struct ParsedOptions {
    std::map<std::string, std::string> values;  // by long name; flags map to ""
    std::vector<std::string> arguments;

    bool has(const std::string& name) const { return values.count(name) != 0; }
    std::string get(const std::string& name, const std::string& fallback = "") const {
        auto found = values.find(name);
        return found == values.end() ? fallback : found->second;
    }
};

// False with a message for an unknown option or a missing value.
bool parseOptions(const std::vector<std::string>& args, const std::vector<OptionDef>& defs,
                  ParsedOptions& out, std::string& error);

// A whole decimal number from 1 to max; false otherwise.
bool parsePositive(const std::string& text, long max, long& value);
// A whole decimal number from 0 up; false otherwise.
bool parseNonNegative(const std::string& text, long& value);

}  // namespace zodraw
