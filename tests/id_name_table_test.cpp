// The marker-to-id table: ids packed into chunks, found again by marker.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/id_name_table.h"
#include "platform/cache_tuning.h"

namespace {

void add(IdNameTable& table, std::int64_t marker, const std::string& id) {
    table.add(marker, id.data(), id.size());
}

// Many ids, an empty one and a long one among them, come back byte for
// byte; once the pass is finished the table holds its ids and little else,
// and the next pass over the same ids takes no new memory.
TEST(IdNameTable, IdsComeBackUnchangedAndTheTableKeepsOnlyThem) {
    std::vector<std::string> ids;
    std::size_t idBytes = 0;
    for (int i = 0; i < 30000; ++i) ids.push_back("obj:" + std::to_string(i));
    ids[7] = "";
    ids[100] = std::string(200000, 'L');
    for (const std::string& id : ids) idBytes += id.size() + 1 + sizeof(std::uint32_t);

    IdNameTable table;
    for (int pass = 0; pass < 2; ++pass) {
        table.startPass();
        for (std::size_t i = 0; i < ids.size(); ++i) add(table, static_cast<std::int64_t>(i) + 1, ids[i]);
        table.finishPass();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const char* found = table.find(static_cast<std::int64_t>(i) + 1);
            ASSERT_NE(found, nullptr) << "marker " << i + 1;
            ASSERT_EQ(std::string(found), ids[i]) << "marker " << i + 1;
        }
        EXPECT_LE(table.heapBytes(), idBytes + kMaxIdTableSlackBytes) << "pass " << pass;
    }
    // A pass over fewer ids gives the rest of the memory back.
    table.startPass();
    add(table, 1, "only");
    table.finishPass();
    EXPECT_STREQ(table.find(1), "only");
    EXPECT_EQ(table.find(2), nullptr);
    EXPECT_LE(table.heapBytes(), 5 + 4 + kMaxIdTableSlackBytes);
}

TEST(IdNameTable, MarkersNotGivenOutFindNothing) {
    IdNameTable table;
    EXPECT_EQ(table.find(1), nullptr);
    add(table, 1, "A");
    add(table, 2, "B");
    for (std::int64_t marker : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{3}, INT64_MIN, INT64_MAX})
        EXPECT_EQ(table.find(marker), nullptr) << marker;
    EXPECT_STREQ(table.find(2), "B");

    table.clear();
    EXPECT_EQ(table.find(1), nullptr);
    add(table, 1, "again from one");
    EXPECT_STREQ(table.find(1), "again from one");
}

TEST(IdNameTable, RefusesMarkersOutOfOrder) {
    IdNameTable table;
    EXPECT_THROW(add(table, 2, "skips one"), std::invalid_argument);
    add(table, 1, "A");
    EXPECT_THROW(add(table, 1, "again"), std::invalid_argument);
    EXPECT_THROW(add(table, 3, "skips one"), std::invalid_argument);
    EXPECT_STREQ(table.find(1), "A");
    EXPECT_EQ(table.find(2), nullptr);
}

}  // namespace
