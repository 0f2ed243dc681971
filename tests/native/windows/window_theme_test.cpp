/*
 * Checks how the app picks dark mode and what colour its window erases to. The mode tests write a
 * value into the current user's registry, ask system_prefers_dark_mode for its answer and restore
 * the earlier value afterwards. The background test creates a real MainWindow, sends it an erase
 * message with an off-screen canvas and looks at a pixel.
 */
#include "platform/windows/window_theme.hpp"

#include "platform/windows/main_window.hpp"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace quillo::windows_shell {
namespace {

constexpr wchar_t kPersonalize[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kLightTheme[] = L"AppsUseLightTheme";

// How the user's choice may stand in the registry.
struct StoredChoice {
  DWORD type = REG_NONE;  // REG_NONE: the value is absent
  std::vector<BYTE> bytes;
};

// Stores the value's bytes as they lie in memory: dword(1) gives 01 00 00 00.
StoredChoice dword(DWORD value) {
  const auto* raw = reinterpret_cast<const BYTE*>(&value);
  return StoredChoice{REG_DWORD, std::vector<BYTE>(raw, raw + sizeof value)};
}

StoredChoice text(const wchar_t* value) {
  const auto* raw = reinterpret_cast<const BYTE*>(value);
  // The terminating null is part of the stored string, so text(L"0") takes (1 + 1) * 2 = 4 bytes,
  // the size of a DWORD; the type alone tells the two apart.
  return StoredChoice{REG_SZ, std::vector<BYTE>(raw, raw + (std::wcslen(value) + 1) * sizeof(wchar_t))};
}

StoredChoice read_choice() {
  DWORD type = REG_NONE;
  DWORD size = 0;
  // The first call passes no buffer and fetches the type and size, whatever the type is. A failure
  // is taken as an absent value, so restoring it later means deleting.
  if (RegGetValueW(HKEY_CURRENT_USER, kPersonalize, kLightTheme, RRF_RT_ANY, &type, nullptr, &size) != ERROR_SUCCESS) {
    return {};
  }
  StoredChoice choice{type, std::vector<BYTE>(size)};
  RegGetValueW(HKEY_CURRENT_USER, kPersonalize, kLightTheme, RRF_RT_ANY, nullptr, choice.bytes.data(), &size);
  return choice;
}

void store_choice(const StoredChoice& choice) {
  if (choice.type == REG_NONE) {
    const LSTATUS deleted = RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalize, kLightTheme);
    // A value that was not there to delete is already in the wanted state.
    ASSERT_TRUE(deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND) << deleted;
    return;
  }
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalize, kLightTheme, choice.type, choice.bytes.data(),
                            static_cast<DWORD>(choice.bytes.size())),
            ERROR_SUCCESS);
}

struct ModeCase {
  const char* name;
  StoredChoice stored;
  bool dark;
};

void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

// Writes the choice into this prefix's registry, and puts back what stood there before.
class SystemMode : public ::testing::TestWithParam<ModeCase> {
 protected:
  // Has to be read before the test body stores its own choice, or TearDown would restore the
  // test's value.
  void SetUp() override { before_ = read_choice(); }
  void TearDown() override { store_choice(before_); }

  StoredChoice before_;
};

TEST_P(SystemMode, DarkOnlyWhenTheUserTurnedLightAppsOff) {
  // A fatal assertion inside store_choice returns from that helper alone; this wrapper ends the
  // test too.
  ASSERT_NO_FATAL_FAILURE(store_choice(GetParam().stored));
  EXPECT_EQ(system_prefers_dark_mode(), GetParam().dark);
}

INSTANTIATE_TEST_SUITE_P(Registry, SystemMode,
                         ::testing::Values(ModeCase{"NoChoiceStored", {}, false},
                                           ModeCase{"LightApps", dword(1), false},
                                           ModeCase{"DarkApps", dword(0), true},
                                           ModeCase{"ChoiceOfAnotherType", text(L"0"), false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ModeChange, OnlyTheColourSetChangeIsTheModeChanging) {
  EXPECT_TRUE(is_mode_change(reinterpret_cast<LPARAM>(L"ImmersiveColorSet")));
  EXPECT_FALSE(is_mode_change(reinterpret_cast<LPARAM>(L"Environment")));
  // A settings message may carry no name at all, so a null pointer must be answered without being
  // read.
  EXPECT_FALSE(is_mode_change(0));
}

// Before the view exists the window erases itself: with the page's colour, never white.
TEST(MainWindowBackground, ErasingPaintsThePageColour) {
  WindowConfig config;
  config.label = "main";
  config.title = "Quillo";
  config.width = 400;
  config.height = 300;
  auto created = MainWindow::create(GetModuleHandleW(nullptr), config, nullptr, nullptr, [](Window&) {});
  ASSERT_TRUE(created) << created.error();
  const HWND window = created.value()->hwnd();

  const HDC screen = GetDC(nullptr);
  const HDC canvas = CreateCompatibleDC(screen);
  // Made from the screen's context: a fresh memory context holds a monochrome bitmap, and one
  // compatible with it would lose the colour.
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
  ReleaseDC(nullptr, screen);
  const HGDIOBJ previous = SelectObject(canvas, bitmap);
  const RECT area{0, 0, 16, 16};
  // Starting from white makes a handler that paints nothing fail the pixel check.
  FillRect(canvas, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

  // A nonzero answer tells Windows that the background has been erased.
  EXPECT_NE(SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas), 0), 0);
  EXPECT_EQ(GetPixel(canvas, 8, 8), kPageBackground);

  // A bitmap cannot be deleted while it is selected into a context, so the previous one goes back
  // first.
  SelectObject(canvas, previous);
  DeleteObject(bitmap);
  DeleteDC(canvas);
}

}  // namespace
}  // namespace quillo::windows_shell
