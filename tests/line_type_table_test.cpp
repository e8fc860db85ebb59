// The line-type table: names to the host's codes, filled once per process.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "values/line_type_table.h"

namespace {

TEST(LineTypeTable, FilledOnceEvenWhenFirstUsedFromSeveralThreads) {
    std::vector<std::thread> threads;
    std::vector<std::int32_t> codes(8);
    for (std::size_t i = 0; i < codes.size(); ++i)
        threads.emplace_back([&codes, i] { codes[i] = lineTypeCode("Long_Dash_Dot", -1); });
    for (std::thread& t : threads) t.join();
    for (std::int32_t code : codes) EXPECT_EQ(code, 14);
    EXPECT_EQ(lineTypeCode("LineTypeSolid", -1), 0);
    EXPECT_EQ(lineTypeCode("Dashed!", 6), 1);  // only the span counts
    EXPECT_EQ(lineTypeCode("Unknown", -1), 0);
}

}  // namespace
