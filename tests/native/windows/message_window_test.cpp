#include "platform/windows/message_window.hpp"

#include "core/shell.hpp"
#include "message_window_fixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace quillo::windows_shell {
namespace {

// The message that wakes the window to run queued tasks.
constexpr UINT kWakeUp = WM_APP + 1;

class MessageWindowTest : public ::testing::Test {
 protected:
  MessageWindow* window_ = &testing::message_window();
};

TEST_F(MessageWindowTest, ATaskPostedFromAnotherThreadRunsOnTheWindowsThread) {
  std::thread::id ran_on;
  std::thread poster([&ran_on] { post_to_main([&ran_on] { ran_on = std::this_thread::get_id(); }); });
  poster.join();
  ASSERT_TRUE(testing::pump_until([&ran_on] { return ran_on != std::thread::id(); }));
  EXPECT_EQ(ran_on, std::this_thread::get_id());
}

TEST_F(MessageWindowTest, TasksRunOnceEachInTheOrderTheyWerePosted) {
  std::vector<int> ran;
  std::thread poster([&ran] {
    for (int i = 0; i < 50; ++i) post_to_main([&ran, i] { ran.push_back(i); });
  });
  poster.join();
  ASSERT_TRUE(testing::pump_until([&ran] { return ran.size() >= 50; }));
  // The wake-ups of tasks already run find nothing left to run again.
  bool last_ran = false;
  post_to_main([&last_ran] { last_ran = true; });
  ASSERT_TRUE(testing::pump_until([&last_ran] { return last_ran; }));
  std::vector<int> expected(50);
  for (int i = 0; i < 50; ++i) expected[i] = i;
  EXPECT_EQ(ran, expected);
}

// Any program may post to a top-level window, even to all of them at once: a wake-up that carries
// a pointer must not make the window run what it points at.
TEST_F(MessageWindowTest, AForeignWakeUpCarryingATaskRunsNothing) {
  bool foreign_ran = false;
  std::function<void()> foreign = [&foreign_ran] { foreign_ran = true; };
  ASSERT_TRUE(PostMessageW(window_->hwnd(), kWakeUp, reinterpret_cast<WPARAM>(&foreign),
                           reinterpret_cast<LPARAM>(&foreign)));
  // Posted after the foreign one: once it has run, that has been handled.
  bool ours_ran = false;
  post_to_main([&ours_ran] { ours_ran = true; });
  ASSERT_TRUE(testing::pump_until([&ours_ran] { return ours_ran; }));
  EXPECT_FALSE(foreign_ran);
}

TEST_F(MessageWindowTest, HandlersSeeTheirMessageUntilRemoved) {
  constexpr UINT kMessage = WM_APP + 7;
  int seen = 0;
  window_->on(kMessage, [&seen](WPARAM wparam, LPARAM) {
    seen += static_cast<int>(wparam);
    return LRESULT{1};
  });
  EXPECT_EQ(SendMessageW(window_->hwnd(), kMessage, 5, 0), 1);
  window_->off(kMessage);
  EXPECT_EQ(SendMessageW(window_->hwnd(), kMessage, 5, 0), 0);
  EXPECT_EQ(seen, 5);
}

}  // namespace
}  // namespace quillo::windows_shell
