/*
 * Draws the page icon onto a fresh canvas for each of two PNG files, adding the recording dot on
 * the second, and returns both paths. The first failure ends the work with an error, so the plain
 * file may already be on disk when the recording one fails.
 */
#include "platform/linux/tray_icons.hpp"

#include "platform/linux/gtk_util.hpp"

#include <gdk/gdk.h>

#include <numbers>

namespace quillo::linux_shell {
namespace {

// Large enough for any panel; the page icon itself is 1024 px.
constexpr int kSize = 128;

struct CairoSurface {
  // Members are initialised in the order they are declared, so the surface has to stay above the
  // context that draws on it.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
  cairo_t* cr = cairo_create(surface);
  ~CairoSurface() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
};

void paint_icon(cairo_t* cr, GdkPixbuf* icon) {
  GObjectPtr<GdkPixbuf> scaled(gdk_pixbuf_scale_simple(icon, kSize, kSize, GDK_INTERP_BILINEAR));
  gdk_cairo_set_source_pixbuf(cr, scaled.get(), 0, 0);
  cairo_paint(cr);
}

// A red dot with a white ring in the lower right corner: the usual sign of a recording.
void paint_recording_dot(cairo_t* cr) {
  // With kSize 128 the radius is 28.16 and the centre 97.84 on both axes, so the dot ends at 126,
  // 2 px from the edge. The red disc drawn over the white one has a radius of about 21.96, which
  // leaves a ring of about 6.2 px.
  const double radius = kSize * 0.22;
  const double centre = kSize - radius - 2;
  cairo_arc(cr, centre, centre, radius, 0, 2 * std::numbers::pi);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  cairo_arc(cr, centre, centre, radius * 0.78, 0, 2 * std::numbers::pi);
  cairo_set_source_rgb(cr, 0.86, 0.1, 0.1);
  cairo_fill(cr);
}

Result<std::string> write_png(const std::string& dir, const char* name, GdkPixbuf* icon, bool recording) {
  CairoSurface canvas;
  paint_icon(canvas.cr, icon);
  if (recording) paint_recording_dot(canvas.cr);
  GCharPtr path(g_build_filename(dir.c_str(), name, nullptr));
  if (cairo_surface_write_to_png(canvas.surface, path.get()) != CAIRO_STATUS_SUCCESS) {
    return Error{"cannot write " + std::string(path.get())};
  }
  return std::string(path.get());
}

}  // namespace

Result<TrayIconFiles> write_tray_icons(const std::string& app_id, GdkPixbuf* icon) {
  GCharPtr dir(g_build_filename(g_get_user_cache_dir(), app_id.c_str(), nullptr));
  // Mode 0700 gives only the user access, and applies just to folders created here. A folder that
  // already exists is no error.
  if (g_mkdir_with_parents(dir.get(), 0700) != 0) return Error{"cannot create " + std::string(dir.get())};
  auto usual = write_png(dir.get(), "tray-icon.png", icon, false);
  if (!usual) return Error{usual.error()};
  auto recording = write_png(dir.get(), "tray-icon-recording.png", icon, true);
  if (!recording) return Error{recording.error()};
  return TrayIconFiles{std::move(usual).value(), std::move(recording).value()};
}

}  // namespace quillo::linux_shell
