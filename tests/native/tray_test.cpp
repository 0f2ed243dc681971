/*
 * Checks what the tray asks of the shell, using fakes in place of a real window and icon. The
 * fixture runs setup_tray against a RecordingShell, which keeps the TrayIconSpec it is given; the
 * tests then call that spec's on_menu and on_icon callbacks by hand and read back the window calls
 * and exit code. The recording sign is tested apart from the fixture, with a plain list of tasks
 * standing in for the main thread, so the test decides when queued work runs.
 */
#include "core/tray.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace quillo {
namespace {

// A shell backend that records what the tray asks of it.
class RecordingWindow : public Window {
 public:
  const std::string& label() const override { return label_; }
  Status show() override { return record("show"); }
  Status focus() override { return record("focus"); }
  Status hide() override { return record("hide"); }

  std::vector<std::string> calls;
  bool failing = false;

 private:
  // Logs the call before choosing the result, so a call that fails still shows up in calls.
  Status record(const char* call) {
    calls.emplace_back(call);
    return failing ? Status(Error{"no"}) : Status(Done{});
  }
  std::string label_ = "main";
};

class RecordingShell : public Shell {
 public:
  Window* find_window(std::string_view label) override {
    // Clearing has_window makes the lookup fail for "main" too, as if the window were gone.
    return has_window && label == "main" ? &window : nullptr;
  }
  Status add_tray_icon(TrayIconSpec added) override {
    spec = std::move(added);
    return Done{};
  }
  void exit(int code) override { exit_code = code; }
  void show_recording(bool recording) override { signs.push_back(recording); }

  RecordingWindow window;
  std::vector<bool> signs;
  bool has_window = true;
  std::optional<TrayIconSpec> spec;
  std::optional<int> exit_code;
};

class TrayTest : public testing::Test {
 protected:
  // A fatal failure here skips the test body, so the tests may use spec after a successful setup.
  void SetUp() override { ASSERT_TRUE(setup_tray(shell_, "Quillo").ok()); }
  RecordingShell shell_;
};

TEST_F(TrayTest, BuildsTheTwoItemMenu) {
  ASSERT_TRUE(shell_.spec.has_value());
  EXPECT_EQ(shell_.spec->tooltip, "Quillo");
  EXPECT_EQ(shell_.spec->recording_tooltip, "Quillo — запись системного звука");
  ASSERT_EQ(shell_.spec->menu.size(), 2u);
  EXPECT_EQ(shell_.spec->menu[0].id, "show");
  EXPECT_EQ(shell_.spec->menu[0].text, "Открыть Quillo");
  EXPECT_EQ(shell_.spec->menu[1].id, "quit");
  EXPECT_EQ(shell_.spec->menu[1].text, "Выйти");
  for (const auto& item : shell_.spec->menu) {
    EXPECT_TRUE(item.enabled);
    EXPECT_TRUE(item.accelerator.empty());
  }
  EXPECT_TRUE(shell_.spec->menu_on_left_click);
}

TEST_F(TrayTest, MenuItemsShowTheWindowOrQuit) {
  shell_.spec->on_menu("show");
  EXPECT_EQ(shell_.window.calls, (std::vector<std::string>{"show", "focus"}));
  EXPECT_FALSE(shell_.exit_code.has_value());
  shell_.spec->on_menu("other");
  // Still the two calls from "show": an unknown id neither touches the window nor quits.
  EXPECT_EQ(shell_.window.calls.size(), 2u);
  EXPECT_FALSE(shell_.exit_code.has_value());
  shell_.spec->on_menu("quit");
  EXPECT_EQ(shell_.exit_code, 0);
}

TEST_F(TrayTest, OnlyLeftClicksShowTheWindow) {
  const struct {
    TrayEvent event;
    bool shows;
  } cases[] = {
      {{TrayEventKind::Click, MouseButton::Left, true}, true},
      {{TrayEventKind::Click, MouseButton::Left, false}, true},
      {{TrayEventKind::Click, MouseButton::Right, true}, false},
      {{TrayEventKind::Click, MouseButton::Middle, false}, false},
      {{TrayEventKind::DoubleClick, MouseButton::Left, true}, false},
      {{TrayEventKind::Enter, MouseButton::Left, false}, false},
      {{TrayEventKind::Move, MouseButton::Left, false}, false},
      {{TrayEventKind::Leave, MouseButton::Left, false}, false},
  };
  for (const auto& c : cases) {
    // The log is shared by the cases, so a click left over from the previous one would count as
    // showing the window.
    shell_.window.calls.clear();
    shell_.spec->on_icon(c.event);
    EXPECT_EQ(!shell_.window.calls.empty(), c.shows);
  }
}

TEST_F(TrayTest, WindowFailuresAndAMissingWindowAreIgnored) {
  shell_.window.failing = true;
  shell_.spec->on_menu("show");
  // A failed show does not stop the tray from asking for focus as well.
  EXPECT_EQ(shell_.window.calls, (std::vector<std::string>{"show", "focus"}));
  shell_.has_window = false;
  shell_.window.calls.clear();
  shell_.spec->on_menu("show");
  EXPECT_TRUE(shell_.window.calls.empty());
}

// Captures report from their own threads; the sign reaches the tray only through the main thread,
// and only while the tray is there.
TEST(RecordingSign, ReachesTheTrayOnTheMainThreadWhileAttached) {
  std::vector<std::function<void()>> main_queue;
  auto run_main = [&] {
    // Tasks must not post further tasks from here, since growing the vector would invalidate this
    // loop.
    for (auto& task : main_queue) task();
    main_queue.clear();
  };
  RecordingSign sign([&](std::function<void()> task) { main_queue.push_back(std::move(task)); });
  RecordingShell shell;

  // The copy shares its state with the original: what is set through it shows on the tray attached
  // to sign.
  const RecordingSign from_capture = sign;
  from_capture.set(true);  // before the tray exists
  run_main();
  EXPECT_TRUE(shell.signs.empty());
  sign.attach(shell);
  EXPECT_EQ(shell.signs, std::vector<bool>{true}) << "a capture already running is shown at once";

  from_capture.set(false);
  EXPECT_EQ(shell.signs.size(), 1u) << "changed off the main thread";
  run_main();
  EXPECT_EQ(shell.signs, (std::vector<bool>{true, false}));

  from_capture.set(true);
  // The change to true is already queued when the tray detaches, so the task runs with no tray to
  // tell and signs keeps its two entries.
  sign.detach();
  run_main();
  EXPECT_EQ(shell.signs, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace quillo
