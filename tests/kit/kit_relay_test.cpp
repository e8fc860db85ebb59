// The kit's face built with ZODRAW_KIT_NO_EXCEPTION_PTR, as zodraw.exe is
// on Microsoft's ABI: a callback's exception still comes back to the caller,
// once the kit has returned, as std::bad_alloc or with its message.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "inspect/ZoDrawKit.h"

namespace {

const char kTwoProblems[] =
    "<drawable><graphics colour='red'><circle center='0,0,0' radius='abc'/></graphics></drawable>";

}  // namespace

TEST(KitRelay, ACallbacksExceptionComesBackWithoutExceptionPtr) {
    zodrawkit::Checker checker;
    try {
        checker.each(kTwoProblems, [](const zodrawkit::Problem&) -> bool { throw std::logic_error("mine"); });
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "mine");
    }
    EXPECT_THROW(checker.each(kTwoProblems, [](const zodrawkit::Problem&) -> bool { throw std::bad_alloc(); }),
                 std::bad_alloc);
    EXPECT_THROW(checker.each(kTwoProblems, [](const zodrawkit::Problem&) -> bool { throw 7; }), std::runtime_error);
    // Each call started afresh: the next one answers in full.
    int seen = 0;
    EXPECT_TRUE(checker.each(kTwoProblems, [&seen](const zodrawkit::Problem&) { return ++seen > 0; }));
    EXPECT_EQ(seen, 2);
}
