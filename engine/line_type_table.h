// The process-wide table from line-type names used in documents to the
// host's line-type codes.
#pragma once

#include <cstdint>

// Fills the table on first use; safe to call from several threads at once.
void ensureLineTypeTable();

// The code stored under the name (the span's bytes, compared exactly), or 0,
// the code of "LineTypeSolid", for a name that is not in the table.
std::int32_t lineTypeCode(const char* name, std::int32_t length);
