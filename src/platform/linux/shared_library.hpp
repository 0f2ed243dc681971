// Libraries loaded when first needed instead of at start, where each one linked adds to the time
// before the window opens and to the memory it keeps. Once loaded they stay until the program ends.
#pragma once

#include "core/result.hpp"

#include <dlfcn.h>

#include <initializer_list>
#include <string>

namespace quillo::linux_shell {

// Any thread. `soname` is the versioned name a program linked to the library would ask for.
inline Result<void*> load_library(const char* soname) {
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (library != nullptr) return library;
  const char* why = dlerror();
  return Error{why != nullptr ? why : std::string("cannot load ") + soname};
}

// Points `function` at `name` in `library`; its type is the one the library's own header declares.
template <typename Function>
Status find_function(void* library, const char* name, Function& function) {
  void* found = dlsym(library, name);
  if (found == nullptr) return Error{std::string(name) + " is missing from its library"};
  function = reinterpret_cast<Function>(found);
  return Done{};
}

// The first of a library's find_function() answers that failed, or Done when all were found.
inline Status all_found(std::initializer_list<Status> lookups) {
  for (const Status& lookup : lookups) {
    if (!lookup) return lookup;
  }
  return Done{};
}

}  // namespace quillo::linux_shell
