// The marker-to-id table: ids packed into chunks, found again by marker.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "drawable/id_name_table.h"

namespace {

void add(IdNameTable& table, std::int64_t marker, const std::string& id) {
    table.add(marker, id.data(), id.size());
}

// Enough short ids to fill several chunks, with an empty one, one longer
// than a whole chunk and one that just fills what a chunk has left among
// them: every id comes back byte for byte, and the pointers handed out
// before later adds still point at their ids.
TEST(IdNameTable, IdsAcrossChunksComeBackUnchanged) {
    std::vector<std::string> ids;
    for (int i = 0; i < 30000; ++i) ids.push_back("obj:" + std::to_string(i));
    ids[7] = "";
    ids[100] = std::string(IdNameTable::kChunkBytes * 3 + 5, 'L');
    ids[101] = "after the long one";
    ids[20000] = std::string(IdNameTable::kChunkBytes - 1, 'F');  // its terminator fills a chunk

    IdNameTable table;
    std::vector<const char*> handedOut;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        add(table, static_cast<std::int64_t>(i) + 1, ids[i]);
        handedOut.push_back(table.find(static_cast<std::int64_t>(i) + 1));
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const char* found = table.find(static_cast<std::int64_t>(i) + 1);
        ASSERT_NE(found, nullptr) << "marker " << i + 1;
        ASSERT_EQ(found, handedOut[i]) << "marker " << i + 1;
        ASSERT_EQ(std::string(found), ids[i]) << "marker " << i + 1;
    }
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
