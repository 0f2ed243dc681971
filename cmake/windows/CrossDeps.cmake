# The target's libraries for a Windows build from Linux, all made in the build folder at build time
# and never kept in the repository:
# - brotli, built for the target from Debian's source package;
# - nlohmann-json, the header-only library from Debian's package;
# - GoogleTest, built for the target from Debian's source in /usr/src/googletest;
# - the WebView2 SDK, restored from NuGet (src/platform/windows/CMakeLists.txt).
# Build-time tools and tests run under Wine.
include(ExternalProject)

set(QUILLO_DEPS_DIR "${CMAKE_BINARY_DIR}/deps")
set(QUILLO_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine" CACHE PATH "Wine prefix for the build's tools and tests")
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/cmake/windows/wine-run;${QUILLO_WINE_PREFIX}")

# brotli: static libraries only, installed into the build folder.
set(_brotli_prefix "${QUILLO_DEPS_DIR}/brotli")
set(_brotli_libraries brotlienc brotlidec brotlicommon)  # in link order
set(_brotli_files)
foreach(_library IN LISTS _brotli_libraries)
  list(APPEND _brotli_files "${_brotli_prefix}/lib/lib${_library}-static.a")
endforeach()
ExternalProject_Add(brotli_build
  PREFIX "${QUILLO_DEPS_DIR}/brotli-build"
  SOURCE_DIR "${QUILLO_DEPS_DIR}/brotli-source"
  DOWNLOAD_COMMAND "${CMAKE_SOURCE_DIR}/cmake/windows/fetch-debian-source" brotli "${QUILLO_DEPS_DIR}/brotli-source"
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release
             -DCMAKE_INSTALL_PREFIX=${_brotli_prefix} -DBROTLI_DISABLE_TESTS=ON
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target brotlienc-static brotlidec-static brotlicommon-static
  INSTALL_COMMAND ${CMAKE_COMMAND} -E make_directory ${_brotli_prefix}/lib
  COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/libbrotlienc-static.a <BINARY_DIR>/libbrotlidec-static.a
          <BINARY_DIR>/libbrotlicommon-static.a ${_brotli_prefix}/lib
  COMMAND ${CMAKE_COMMAND} -E copy_directory <SOURCE_DIR>/c/include ${_brotli_prefix}/include
  BUILD_BYPRODUCTS ${_brotli_files}
  UPDATE_COMMAND ""
  EXCLUDE_FROM_ALL ON)
file(MAKE_DIRECTORY "${_brotli_prefix}/include")
foreach(_library IN LISTS _brotli_libraries)
  add_library(quillo_brotli_${_library} STATIC IMPORTED)
  set_target_properties(quillo_brotli_${_library} PROPERTIES
    IMPORTED_LOCATION "${_brotli_prefix}/lib/lib${_library}-static.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_brotli_prefix}/include")
  add_dependencies(quillo_brotli_${_library} brotli_build)
  target_link_libraries(quillo_brotli INTERFACE quillo_brotli_${_library})
endforeach()

# nlohmann-json: only its own folder of /usr/include, so the target's C library headers stay first.
set(_json_include "${QUILLO_DEPS_DIR}/nlohmann-json/include")
if(NOT EXISTS /usr/include/nlohmann/json.hpp)
  message(FATAL_ERROR "nlohmann-json3-dev is missing (/usr/include/nlohmann/json.hpp)")
endif()
file(MAKE_DIRECTORY "${_json_include}")
file(CREATE_LINK /usr/include/nlohmann "${_json_include}/nlohmann" SYMBOLIC)
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE "${_json_include}")
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

# GoogleTest, compiled with its own flags rather than our warnings-as-errors.
if(QUILLO_BUILD_TESTS)
  if(NOT EXISTS /usr/src/googletest/CMakeLists.txt)
    message(FATAL_ERROR "libgtest-dev is missing (/usr/src/googletest)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  get_directory_property(_our_options COMPILE_OPTIONS)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
  add_subdirectory(/usr/src/googletest "${QUILLO_DEPS_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${_our_options}")
endif()
