/*
 * Translates one shell message into an optional event for the owner, a wish to show the menu and
 * the place for it. It keeps no state, so the result depends on the arguments alone.
 */
#include "platform/windows/tray_notification.hpp"

#include <shellapi.h>
#include <windowsx.h>

namespace quillo::windows_shell {

TrayRequest read_tray_notification(WPARAM wparam, LPARAM lparam, UINT icon_id, bool menu_on_left_click) {
  TrayRequest request;
  // With id 1, lparam 0x0001007B passes, and its low word 0x007B is WM_CONTEXTMENU.
  if (HIWORD(lparam) != icon_id) return request;
  // The macros keep the sign, needed on monitors left of or above the primary one: a low word of
  // 0xFF9C is x = -100, not 65436.
  request.anchor = POINT{GET_X_LPARAM(wparam), GET_Y_LPARAM(wparam)};
  // Returns a copy of the request, so show_menu must be set before this is called.
  const auto event = [&request](TrayEventKind kind, MouseButton button, bool pressed) {
    request.event = TrayEvent{.kind = kind, .button = button, .pressed = pressed};
    return request;
  };
  switch (LOWORD(lparam)) {
    case WM_LBUTTONDOWN:
      return event(TrayEventKind::Click, MouseButton::Left, true);
    case WM_LBUTTONUP:
      return event(TrayEventKind::Click, MouseButton::Left, false);
    case NIN_SELECT:     // a left click, as the shell reports it after the button's release
    case NIN_KEYSELECT:  // the same from the keyboard
      request.show_menu = menu_on_left_click;
      return event(TrayEventKind::Click, MouseButton::Left, false);
    case WM_LBUTTONDBLCLK:
      return event(TrayEventKind::DoubleClick, MouseButton::Left, true);
    case WM_RBUTTONDOWN:
      return event(TrayEventKind::Click, MouseButton::Right, true);
    case WM_RBUTTONUP:
      return event(TrayEventKind::Click, MouseButton::Right, false);
    case WM_MBUTTONDOWN:
      return event(TrayEventKind::Click, MouseButton::Middle, true);
    case WM_MBUTTONUP:
      return event(TrayEventKind::Click, MouseButton::Middle, false);
    case WM_MOUSEMOVE:
      // A move reports Left and not pressed whatever buttons are held.
      return event(TrayEventKind::Move, MouseButton::Left, false);
    case WM_CONTEXTMENU:
      request.show_menu = true;
      return request;
    default:
      // A fresh request drops the anchor too, so an unlisted event looks the same as one for
      // another icon.
      return TrayRequest{};
  }
}

}  // namespace quillo::windows_shell
