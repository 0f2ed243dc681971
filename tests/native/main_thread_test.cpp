#include "core/main_thread.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace quillo {
namespace {

// Each case claims the thread inside the child process the death test starts, so the rest of the
// suite runs with no main thread claimed.
class MainThreadDeathTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef NDEBUG
    GTEST_SKIP() << "the check exists only in debug builds";
#endif
#if GTEST_HAS_DEATH_TEST
    GTEST_FLAG_SET(death_test_style, "threadsafe");
#endif
  }
};

void call_from_a_worker() {
  std::thread worker([] { expect_main_thread(); });
  worker.join();
}

TEST_F(MainThreadDeathTest, ACallFromAnotherThreadStopsTheProgramNamingTheCaller) {
  EXPECT_DEATH(
      {
        claim_main_thread();
        call_from_a_worker();
      },
      "call_from_a_worker.*runs only on the main thread");
}

TEST_F(MainThreadDeathTest, TheClaimedThreadAndAProcessWithNoClaimPass) {
  EXPECT_EXIT(
      {
        call_from_a_worker();
        claim_main_thread();
        expect_main_thread();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quillo
