/*
 * Compiles the included rows into one array and counts them with sizeof.
 */
#include "number_table/number_table.h"

#include <cstddef>

namespace zotest {

const NumberTableRow kNumberTable[] = {
#include "number_table/number_table.inc"
};
const std::size_t kNumberTableSize = sizeof kNumberTable / sizeof kNumberTable[0];

}  // namespace zotest
