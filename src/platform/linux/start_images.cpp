#include "platform/linux/start_images.hpp"

#include <array>
#include <utility>

namespace quillo::linux_shell {
namespace {

// The sizes window managers and task switchers pick from. The window keeps what it is given and
// draws one of them into a pixmap for the display: the 1024 px page icon itself cost the UI process
// some 10 MiB of memory for a picture shown at 48 px at most.
constexpr std::array kWindowIconSizes{256, 128, 64, 48, 32, 16};

GdkPixbuf* decode_png(const std::vector<unsigned char>& png) {
  GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
  if (!gdk_pixbuf_loader_write(loader.get(), png.data(), png.size(), nullptr) ||
      !gdk_pixbuf_loader_close(loader.get(), nullptr)) {
    return nullptr;
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  return pixbuf == nullptr ? nullptr : GDK_PIXBUF(g_object_ref(pixbuf));
}

// The smaller sizes come from the 256 px one: scaling the whole picture for each would cost more.
std::vector<GObjectPtr<GdkPixbuf>> scale_for_window(GdkPixbuf* icon) {
  std::vector<GObjectPtr<GdkPixbuf>> icons;
  for (const int size : kWindowIconSizes) {
    GdkPixbuf* source = icons.empty() ? icon : icons.front().get();
    GObjectPtr<GdkPixbuf> scaled(gdk_pixbuf_scale_simple(source, size, size, GDK_INTERP_BILINEAR));
    if (!scaled) return {};
    icons.push_back(std::move(scaled));
  }
  return icons;
}

}  // namespace

Result<StartImages> make_start_images(const EmbeddedContext& context, bool with_tray) {
  auto answer = context.assets.answer(context.page_icon);
  if (!answer) return Error{answer.error()};
  const GObjectPtr<GdkPixbuf> icon(decode_png(answer.value().body));
  if (!icon) return Error{"cannot decode the page icon"};
  StartImages images{scale_for_window(icon.get()), std::nullopt};
  if (images.window_icons.empty()) return Error{"cannot scale the page icon"};
  if (with_tray) {
    auto files = write_tray_icons(context.app_id, icon.get());
    if (!files) return Error{files.error()};
    images.tray = std::move(files).value();
  }
  return images;
}

}  // namespace quillo::linux_shell
