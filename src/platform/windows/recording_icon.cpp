/*
 * Makes a copy of an icon with a recording dot painted on it, leaving the base icon untouched. The
 * base's colour bitmap is read into a pixel vector, painted there, copied into a new 32-bit bitmap
 * and joined with a blank mask into the new icon.
 */
#include "platform/windows/recording_icon.hpp"

#include <cstdint>
#include <cstring>
#include <vector>

namespace quillo::windows_shell {
namespace {

// A red dot with a white ring in the lower right corner, drawn into top-down BGRA pixels.
void paint_recording_dot(std::vector<std::uint32_t>& pixels, int size) {
  // For size 32 the radius is 7.04 and the centre 23.96, leaving one pixel free at the right and
  // bottom edges.
  const double radius = size * 0.22;
  const double centre = size - radius - 1;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Measured from the middle of the pixel, hence the 0.5.
      const double dx = x + 0.5 - centre;
      const double dy = y + 0.5 - centre;
      const double distance_squared = dx * dx + dy * dy;
      if (distance_squared > radius * radius) continue;
      // 0.6 applies to the squared radius, so red reaches about 77% of the way out: 5.45 of 7.04
      // pixels at size 32.
      const bool inner = distance_squared <= radius * radius * 0.6;
      pixels[static_cast<std::size_t>(y) * size + x] = inner ? 0xFFDC1A1Au : 0xFFFFFFFFu;
    }
  }
}

}  // namespace

// Returns null when the base has no square colour bitmap or a GDI call fails. The caller owns the
// icon returned.
HICON make_recording_icon(HICON base) {
  ICONINFO info{};
  if (!GetIconInfo(base, &info)) return nullptr;
  BITMAP shape{};
  HICON made = nullptr;
  if (info.hbmColor != nullptr && GetObjectW(info.hbmColor, sizeof shape, &shape) != 0 &&
      shape.bmWidth == shape.bmHeight) {
    const int size = shape.bmWidth;
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = size;
    format.bmiHeader.biHeight = -size;  // top-down
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size);
    HDC screen = GetDC(nullptr);
    void* bits = nullptr;
    HBITMAP color = CreateDIBSection(screen, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (color != nullptr && GetDIBits(screen, info.hbmColor, 0, size, pixels.data(), &format, DIB_RGB_COLORS) == size) {
      paint_recording_dot(pixels, size);
      std::memcpy(bits, pixels.data(), pixels.size() * sizeof pixels[0]);
      // The colour bitmap's alpha decides what shows; the mask only has to exist.
      const std::vector<std::uint8_t> mask_bits(static_cast<std::size_t>((size + 15) / 16) * 2 * size, 0);
      HBITMAP mask = CreateBitmap(size, size, 1, 1, mask_bits.data());
      // CreateIconIndirect copies both bitmaps, so they are deleted afterwards whether or not it
      // succeeds.
      ICONINFO recording{TRUE, 0, 0, mask, color};
      if (mask != nullptr) made = CreateIconIndirect(&recording);
      if (mask != nullptr) DeleteObject(mask);
    }
    if (color != nullptr) DeleteObject(color);
    ReleaseDC(nullptr, screen);
  }
  // GetIconInfo made these copies for the caller, so they are freed on every path.
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  return made;
}

}  // namespace quillo::windows_shell
