#include "platform/linux/start_images.hpp"

namespace quillo::linux_shell {
namespace {

GdkPixbuf* decode_png(const std::vector<unsigned char>& png) {
  GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
  if (!gdk_pixbuf_loader_write(loader.get(), png.data(), png.size(), nullptr) ||
      !gdk_pixbuf_loader_close(loader.get(), nullptr)) {
    return nullptr;
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  return pixbuf == nullptr ? nullptr : GDK_PIXBUF(g_object_ref(pixbuf));
}

}  // namespace

Result<StartImages> make_start_images(const EmbeddedContext& context, bool with_tray) {
  auto answer = context.assets.answer(context.page_icon);
  if (!answer) return Error{answer.error()};
  StartImages images{GObjectPtr<GdkPixbuf>(decode_png(answer.value().body)), std::nullopt};
  if (!images.icon) return Error{"cannot decode the page icon"};
  if (with_tray) {
    auto files = write_tray_icons(context.app_id, images.icon.get());
    if (!files) return Error{files.error()};
    images.tray = std::move(files).value();
  }
  return images;
}

}  // namespace quillo::linux_shell
