// The process-wide table from line-type names used in documents to the
// host's line-type codes.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class LineTypeTable {
public:
    // The code stored under the name (the span's bytes, compared exactly; a
    // negative length means zero-terminated), or 0, the code of
    // "LineTypeSolid", for a name that is not in the table.
    std::int32_t code(const char* name, std::int32_t length) const;

private:
    friend const LineTypeTable& lineTypeTable();
    // std::less<> lets a lookup compare a span without building a string.
    std::map<std::string, std::int32_t, std::less<>> codes_;
};

// The table, filled on first use; safe to call from several threads at once.
// A pass fetches it once, at its start, and reads it for every "linetype".
const LineTypeTable& lineTypeTable();

// lineTypeTable().code(name, length).
std::int32_t lineTypeCode(const char* name, std::int32_t length);
