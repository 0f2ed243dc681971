# The page and the injected scripts are built by esbuild (node_modules comes from `npm ci`, run by
# the scripts, never at configure time), then embedded into the executable by tools/embed.
find_program(NODE_EXECUTABLE node REQUIRED)
if(NOT EXISTS "${CMAKE_SOURCE_DIR}/node_modules/esbuild")
  message(FATAL_ERROR "node_modules is missing: run `npm ci` in ${CMAKE_SOURCE_DIR} first")
endif()

set(QUILLO_DIST_DIR "${CMAKE_BINARY_DIR}/dist")
set(QUILLO_PAGE_HTML "${QUILLO_DIST_DIR}/index.html")
set(QUILLO_PAGE_POLICY "${QUILLO_DIST_DIR}/content-security-policy.txt")
set(QUILLO_PAGE_TEXTS "${QUILLO_DIST_DIR}/i18n/en.json" "${QUILLO_DIST_DIR}/i18n/kk.json")
set(QUILLO_PAGE_RECORDER "${QUILLO_DIST_DIR}/recorder.js")
set(QUILLO_INJECT_DIR "${CMAKE_BINARY_DIR}/inject")
set(_npm_lock "${CMAKE_SOURCE_DIR}/package-lock.json")

file(GLOB_RECURSE _page_sources CONFIGURE_DEPENDS
     "${CMAKE_SOURCE_DIR}/page/*.ts" "${CMAKE_SOURCE_DIR}/page/*.html"
     "${CMAKE_SOURCE_DIR}/page/*.css" "${CMAKE_SOURCE_DIR}/page/*.json"
     "${CMAKE_SOURCE_DIR}/page/*.mjs")
add_custom_command(
  OUTPUT "${QUILLO_PAGE_HTML}" "${QUILLO_PAGE_POLICY}" "${QUILLO_PAGE_RECORDER}" ${QUILLO_PAGE_TEXTS}
  COMMAND "${NODE_EXECUTABLE}" page/build.mjs --out "${QUILLO_PAGE_HTML}"
          --settings "${QUILLO_SETTINGS_FILE}" --policy "${QUILLO_PAGE_POLICY}"
  DEPENDS ${_page_sources} "${QUILLO_SETTINGS_FILE}" "${_npm_lock}"
  WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
  COMMENT "Building the page"
  VERBATIM)

file(GLOB _inject_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/inject/*")
set(QUILLO_INJECT_SCRIPTS "${QUILLO_INJECT_DIR}/bridge.js" "${QUILLO_INJECT_DIR}/links.js")
add_custom_command(
  OUTPUT ${QUILLO_INJECT_SCRIPTS}
  COMMAND "${NODE_EXECUTABLE}" src/inject/build.mjs --out "${QUILLO_INJECT_DIR}"
  DEPENDS ${_inject_sources} "${_npm_lock}"
  WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
  COMMENT "Building the injected scripts"
  VERBATIM)

set(QUILLO_OG_IMAGE "${CMAKE_SOURCE_DIR}/assets/og-image.jpg")
set(QUILLO_PAGE_ICON_FILE "${CMAKE_SOURCE_DIR}/assets/favicon.png")
set(QUILLO_EMBEDDED_SOURCE "${CMAKE_BINARY_DIR}/generated/embedded_assets.cpp")
add_custom_command(
  OUTPUT "${QUILLO_EMBEDDED_SOURCE}"
  COMMAND quillo_embed --out "${QUILLO_EMBEDDED_SOURCE}"
          --asset "/index.html=${QUILLO_PAGE_HTML}"
          --asset "/recorder.js=${QUILLO_PAGE_RECORDER}"
          --asset "/i18n/en.json=${QUILLO_DIST_DIR}/i18n/en.json"
          --asset "/i18n/kk.json=${QUILLO_DIST_DIR}/i18n/kk.json"
          --asset "/og-image.jpg=${QUILLO_OG_IMAGE}"
          --asset "${QUILLO_PAGE_ICON}=${QUILLO_PAGE_ICON_FILE}"
          --text "bridge_script=${QUILLO_INJECT_DIR}/bridge.js"
          --text "link_script=${QUILLO_INJECT_DIR}/links.js"
          --text "page_policy=${QUILLO_PAGE_POLICY}"
  DEPENDS quillo_embed "${QUILLO_PAGE_HTML}" "${QUILLO_PAGE_POLICY}" "${QUILLO_PAGE_RECORDER}" ${QUILLO_PAGE_TEXTS} "${QUILLO_OG_IMAGE}" "${QUILLO_PAGE_ICON_FILE}"
          ${QUILLO_INJECT_SCRIPTS}
  COMMENT "Embedding the page"
  VERBATIM)
# Targets in other directories depend on this to get the generated source built first.
add_custom_target(quillo_embedded_assets DEPENDS "${QUILLO_EMBEDDED_SOURCE}")
