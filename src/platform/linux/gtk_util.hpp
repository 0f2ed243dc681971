// Small RAII helpers for GLib objects.
#pragma once

#include <glib-object.h>

#include <memory>

namespace quillo::linux_shell {

// A GObjectPtr takes over a reference its creator already holds and adds none; unique_ptr skips
// the deleter for null, so g_object_unref never receives one.
struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFreeDeleter {
  void operator()(gpointer memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

}  // namespace quillo::linux_shell
