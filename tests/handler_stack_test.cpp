// The handler stack owns what it builds and destroys it in stack order.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/handler_stack.h"

namespace {

class Noted : public ElementHandler {
public:
    Noted(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    ~Noted() override { log_.push_back("destroyed " + name_); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

struct Failing : ElementHandler {
    Failing() { throw std::runtime_error("no"); }
};

// Large enough that a few fill a chunk.
struct Wide : ElementHandler {
    unsigned char bytes[1000];
};

using Log = std::vector<std::string>;

TEST(HandlerStack, DestroysWhatItOwnsInnermostFirstAndNotWhatIsLent) {
    Log log;
    {
        Noted lent(log, "lent");  // outlives the stack, as a lender below would
        HandlerStack stack;
        stack.push<Noted>(log, "a");
        Noted& b = stack.push<Noted>(log, "b");
        stack.lend(lent);
        EXPECT_EQ(&stack.top(), &lent);
        EXPECT_EQ(&stack.belowTop(), &b);
        stack.pop();
        EXPECT_TRUE(log.empty());  // lent: its owner destroys it
        stack.push<Noted>(log, "c");
        stack.clear();
        EXPECT_EQ(log, (Log{"destroyed c", "destroyed b", "destroyed a"}));
        stack.push<Noted>(log, "d");
    }  // the stack clears itself, then lent goes
    EXPECT_EQ(log, (Log{"destroyed c", "destroyed b", "destroyed a", "destroyed d", "destroyed lent"}));
}

TEST(HandlerStack, AFailingConstructorLeavesTheStackAsItWas) {
    Log log;
    HandlerStack stack;
    Noted& a = stack.push<Noted>(log, "a");
    EXPECT_THROW(stack.push<Failing>(), std::runtime_error);
    EXPECT_EQ(stack.size(), 1u);
    EXPECT_EQ(&stack.top(), &a);
    // The memory the failed handler was to take is taken again by the next.
    Noted& b = stack.push<Noted>(log, "b");
    stack.pop();
    EXPECT_EQ(&stack.push<Noted>(log, "c"), &b);
}

TEST(HandlerStack, MemoryGrowsWithDepthAndIsReusedAfterwards) {
    HandlerStack stack;
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<ElementHandler*> seen;
        for (int depth = 0; depth < 40; ++depth) seen.push_back(&stack.push<Wide>());
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(seen[i]) % HandlerStack::kAlignment, 0u);
            for (std::size_t j = 0; j < i; ++j) {  // no two open handlers overlap
                const auto* p = reinterpret_cast<const unsigned char*>(seen[i]);
                const auto* q = reinterpret_cast<const unsigned char*>(seen[j]);
                EXPECT_TRUE(p + sizeof(Wide) <= q || q + sizeof(Wide) <= p);
            }
        }
        stack.clear();
    }
    // Four wide handlers to a chunk, whatever the number of passes.
    EXPECT_EQ(stack.chunkCount(), 40u / (HandlerStack::kChunkBytes / ((sizeof(Wide) + 15) / 16 * 16)));
}

}  // namespace
