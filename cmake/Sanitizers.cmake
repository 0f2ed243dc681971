# QUILLO_SANITIZE is handed to -fsanitize= for every target: "address,undefined", "thread", or for
# the fuzz build "fuzzer-no-link,address,undefined" (each fuzz target then links libFuzzer's main).
set(QUILLO_SANITIZE "" CACHE STRING "Sanitizers for every target, e.g. address,undefined or thread")

if(QUILLO_SANITIZE)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    message(FATAL_ERROR "QUILLO_SANITIZE needs gcc or clang")
  endif()
  # Every finding stops the test that made it, so a report can never scroll past unnoticed.
  add_compile_options(-fsanitize=${QUILLO_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${QUILLO_SANITIZE})
endif()

if(QUILLO_BUILD_FUZZERS AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "The fuzz targets need clang (libFuzzer): use the `fuzz` preset")
endif()
