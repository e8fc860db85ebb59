// What the C library's sscanf makes of a text, as a row of the number
// table. Linux only: this is the GNU C library's reading that the table
// records.
#pragma once

#include "number_table/number_table.h"

namespace zotest {

// Fields of a conversion that did not succeed are 0.
NumberTableRow readWithCLibrary(const char* text);

// Every field equal, the texts' bytes included.
bool sameRow(const NumberTableRow& a, const NumberTableRow& b);

}  // namespace zotest
