/*
 * Feeds packed notification words to read_tray_notification and compares the resulting TrayRequest
 * with a table of expectations. A row gives the event and icon id that go into the LPARAM, and the
 * tray event and menu wish that should come out. The menu anchor is the same for the whole table
 * and is checked where a menu is expected.
 */
#include "platform/windows/tray_notification.hpp"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <optional>
#include <string>

namespace quillo::windows_shell {
namespace {

constexpr UINT kIconId = 1;

struct NotificationCase {
  const char* name;
  UINT event;
  UINT icon_id;
  bool menu_on_left_click;
  std::optional<TrayEvent> heard;
  bool show_menu;
};

// Lets googletest print a failing row by its name instead of its raw bytes.
void PrintTo(const NotificationCase& c, std::ostream* out) { *out << c.name; }

class TrayNotification : public ::testing::TestWithParam<NotificationCase> {};

TEST_P(TrayNotification, AsksForWhatTheUserDidWithThisIconOnly) {
  const NotificationCase& c = GetParam();
  // A menu anchor on a monitor left of and above the primary one.
  const WPARAM anchor = MAKEWPARAM(static_cast<WORD>(-300), static_cast<WORD>(-20));
  const TrayRequest request = read_tray_notification(anchor, MAKELPARAM(c.event, c.icon_id), kIconId,
                                                     c.menu_on_left_click);

  // Must be fatal: the block below dereferences request.event whenever the row expects an event.
  ASSERT_EQ(request.event.has_value(), c.heard.has_value());
  if (c.heard) {
    EXPECT_EQ(request.event->kind, c.heard->kind);
    EXPECT_EQ(request.event->button, c.heard->button);
    EXPECT_EQ(request.event->pressed, c.heard->pressed);
  }
  EXPECT_EQ(request.show_menu, c.show_menu);
  if (c.show_menu) {
    // Coordinates travel as 16-bit words, so -300 is packed as 65236; reading it without its sign
    // would put the menu far off to the right.
    EXPECT_EQ(request.anchor.x, -300);
    EXPECT_EQ(request.anchor.y, -20);
  }
}

// A finished left click is reported as a release, hence pressed is false for button-up, select and
// key select alike.
constexpr TrayEvent kLeftClick{.kind = TrayEventKind::Click, .button = MouseButton::Left, .pressed = false};
constexpr TrayEvent kRightPress{.kind = TrayEventKind::Click, .button = MouseButton::Right, .pressed = true};

INSTANTIATE_TEST_SUITE_P(
    Events, TrayNotification,
    ::testing::Values(
        NotificationCase{"LeftButtonUpIsAClickOnly", WM_LBUTTONUP, kIconId, true, kLeftClick, false},
        NotificationCase{"RightButtonDown", WM_RBUTTONDOWN, kIconId, true, kRightPress, false},
        NotificationCase{"SelectIsALeftClickWithItsMenu", NIN_SELECT, kIconId, true, kLeftClick, true},
        NotificationCase{"KeySelectIsALeftClickWithItsMenu", NIN_KEYSELECT, kIconId, true, kLeftClick, true},
        NotificationCase{"SelectWithoutMenuOnLeftClick", NIN_SELECT, kIconId, false, kLeftClick, false},
        NotificationCase{"ContextMenuAtItsAnchor", WM_CONTEXTMENU, kIconId, true, std::nullopt, true},
        NotificationCase{"AnotherIconsSelectAsksNothing", NIN_SELECT, kIconId + 1, true, std::nullopt, false},
        NotificationCase{"AnotherIconsContextMenuAsksNothing", WM_CONTEXTMENU, kIconId + 1, true, std::nullopt,
                         false},
        NotificationCase{"BalloonShownAsksNothing", NIN_BALLOONSHOW, kIconId, true, std::nullopt, false}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace quillo::windows_shell
