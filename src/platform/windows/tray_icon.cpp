/*
 * Keeps one notification-area icon and its popup menu in step with a recording flag, and turns
 * shell messages into the owner's callbacks. Creation builds the menu, adds the icon, then
 * registers two handlers on the message window: one for the icon's events, one that adds the icon
 * again when the taskbar is recreated. Adding and updating both fill in image and tooltip from the
 * same flag, so a re-added icon shows the current state. The handlers hold a plain pointer to the
 * object, so destruction unregisters them first.
 */
#include "platform/windows/tray_icon.hpp"

#include "platform/windows/recording_icon.hpp"
#include "platform/windows/tray_notification.hpp"
#include "platform/windows/win_text.hpp"

#include <shellapi.h>

#include <algorithm>

namespace quillo::windows_shell {
namespace {

// Comes back in the high word of lparam, where read_tray_notification compares it, so it must fit
// in 16 bits.
constexpr UINT kIconId = 1;
constexpr UINT kNotification = WM_APP + 2;

// The shell finds the icon by window and id together, so adding, changing and deleting must all
// start from this. Callers then name the fields they fill in through uFlags.
NOTIFYICONDATAW icon_data(HWND window) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window;
  data.uID = kIconId;
  return data;
}

// Menu command ids are the item's position + 1: 0 means "nothing chosen".
UINT command_id(std::size_t index) { return static_cast<UINT>(index + 1); }

}  // namespace

TrayIcon::TrayIcon(TrayIconSpec spec, MessageWindow& window, HICON image, HWND main_window)
    : spec_(std::move(spec)),
      window_(window),
      image_(image),
      main_window_(main_window),
      recording_image_(make_recording_icon(image)) {}

Result<std::unique_ptr<TrayIcon>> TrayIcon::create(TrayIconSpec spec, MessageWindow& window, HICON image,
                                                   HWND main_window) {
  // From here an early return destroys the half-built object, and the destructor frees the menu
  // and the recording image.
  std::unique_ptr<TrayIcon> icon(new TrayIcon(std::move(spec), window, image, main_window));
  icon->menu_ = CreatePopupMenu();
  if (icon->menu_ == nullptr) return Error{"cannot create the tray menu"};
  for (std::size_t i = 0; i < icon->spec_.menu.size(); ++i) {
    const MenuItem& item = icon->spec_.menu[i];
    const UINT flags = MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED);
    // The first item gets id 1, the second 2; show_menu subtracts the 1 again.
    if (!AppendMenuW(icon->menu_, flags, command_id(i), widen(item.text).c_str())) {
      return Error{"cannot create the tray menu item " + item.id};
    }
  }
  if (Status added = icon->add(); !added) return Error{added.error()};

  // The object stays at this address when the unique_ptr is moved to the caller, so the handlers
  // may keep the pointer.
  TrayIcon* self = icon.get();
  window.on(kNotification, [self](WPARAM wparam, LPARAM lparam) {
    self->on_notification(wparam, lparam);
    return LRESULT{0};
  });
  // Explorer forgets every icon when it restarts; put ours back.
  icon->taskbar_created_ = RegisterWindowMessageW(L"TaskbarCreated");
  window.on(icon->taskbar_created_, [self](WPARAM, LPARAM) {
    (void)self->add();
    return LRESULT{0};
  });
  return icon;
}

TrayIcon::~TrayIcon() {
  window_.off(kNotification);
  if (taskbar_created_ != 0) window_.off(taskbar_created_);
  NOTIFYICONDATAW data = icon_data(window_.hwnd());
  Shell_NotifyIconW(NIM_DELETE, &data);
  if (menu_ != nullptr) DestroyMenu(menu_);
  // Only the recording image is destroyed: image_ still belongs to whoever passed it in.
  if (recording_image_ != nullptr) DestroyIcon(recording_image_);
}

void TrayIcon::describe(NOTIFYICONDATAW& data) const {
  data.hIcon = recording_ && recording_image_ != nullptr ? recording_image_ : image_;
  const std::wstring tip = widen(recording_ ? spec_.recording_tooltip : spec_.tooltip);
  // szTip holds 128 UTF-16 units, so a tooltip of 200 is cut to 127 and the terminator goes to
  // index 127.
  const std::size_t length = std::min(tip.size(), std::size(data.szTip) - 1);
  std::copy_n(tip.data(), length, data.szTip);
  data.szTip[length] = L'\0';
}

void TrayIcon::show_recording(bool recording) {
  // Stored before describe reads it, and kept for a later add() after the taskbar is recreated.
  recording_ = recording;
  NOTIFYICONDATAW data = icon_data(window_.hwnd());
  data.uFlags = NIF_ICON | NIF_TIP | NIF_SHOWTIP;
  describe(data);
  Shell_NotifyIconW(NIM_MODIFY, &data);
}

Status TrayIcon::add() {
  NOTIFYICONDATAW data = icon_data(window_.hwnd());
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP;
  data.uCallbackMessage = kNotification;
  describe(data);
  if (!Shell_NotifyIconW(NIM_ADD, &data)) return Error{"cannot add the tray icon"};
  // Version 4 reports the icon's events in LOWORD(lparam) and sends WM_CONTEXTMENU for the menu.
  data.uVersion = NOTIFYICON_VERSION_4;
  // The version belongs to the icon just added, so it is set after each NIM_ADD;
  // read_tray_notification understands this layout only.
  Shell_NotifyIconW(NIM_SETVERSION, &data);
  return Done{};
}

void TrayIcon::on_notification(WPARAM wparam, LPARAM lparam) {
  const TrayRequest request = read_tray_notification(wparam, lparam, kIconId, spec_.menu_on_left_click);
  if (request.event && spec_.on_icon) spec_.on_icon(*request.event);
  if (request.show_menu) show_menu(request.anchor);
}

void TrayIcon::show_menu(POINT anchor) {
  // Without the foreground the menu would not close when the user clicks elsewhere.
  SetForegroundWindow(window_.hwnd());
  // TPM_RETURNCMD makes the call wait and return the chosen id instead of sending WM_COMMAND; 0
  // stands for a dismissed menu.
  const UINT chosen = static_cast<UINT>(TrackPopupMenuEx(
      menu_, TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, anchor.x, anchor.y, window_.hwnd(), nullptr));
  // Companion to SetForegroundWindow above: an empty message forces the task switch, without which
  // the next menu could close as soon as it opens.
  PostMessageW(window_.hwnd(), WM_NULL, 0, 0);
  if (chosen == 0) {
    // Dismissed: the hidden message window must not keep the foreground from the user's window.
    if (main_window_ != nullptr && IsWindowVisible(main_window_)) SetForegroundWindow(main_window_);
    return;
  }
  if (chosen > spec_.menu.size() || !spec_.on_menu) return;
  spec_.on_menu(spec_.menu[chosen - 1].id);
}

}  // namespace quillo::windows_shell
