# What `cmake --install` lays out on Linux, in the places a desktop looks for it: the program, its
# desktop entry and AppStream metainfo (both named by the application identifier), the icons in
# the hicolor theme, a manual page and the Debian documentation files.
include(GNUInstallDirs)

set(QUILLO_PACKAGE_NAME quillo)
string(JSON QUILLO_HOMEPAGE GET "${_quillo_settings_json}" package homepage)
string(JSON QUILLO_MAINTAINER GET "${_quillo_settings_json}" package maintainer)
# Both land unescaped in XML and in the package's control file.
if(NOT QUILLO_HOMEPAGE MATCHES "^https://[A-Za-z0-9./_~-]+$")
  message(FATAL_ERROR "settings: package.homepage must be a plain https address")
endif()
if(NOT QUILLO_MAINTAINER MATCHES "^[^<>\n]+ <[^<>@ \n]+@[^<> \n]+>$")
  message(FATAL_ERROR "settings: package.maintainer must read \"Name <address>\"")
endif()

# The release notes carry the version by hand; they must name the one being built.
set(_packaging_dir "${CMAKE_SOURCE_DIR}/packaging/linux")
file(STRINGS "${_packaging_dir}/changelog" _changelog_head LIMIT_COUNT 1)
file(READ "${_packaging_dir}/metainfo.xml.in" _metainfo)
string(REGEX MATCH "<release version=\"[^\"]*\"" _metainfo_release "${_metainfo}")
if(NOT _changelog_head MATCHES "^${QUILLO_PACKAGE_NAME} \\(${PROJECT_VERSION}\\) "
   OR NOT _metainfo_release STREQUAL "<release version=\"${PROJECT_VERSION}\"")
  message(FATAL_ERROR "packaging/linux: the newest changelog entry and metainfo release must be ${PROJECT_VERSION}")
endif()

set(_generated "${CMAKE_BINARY_DIR}/packaging")
configure_file("${_packaging_dir}/app.desktop.in" "${_generated}/${QUILLO_APP_ID}.desktop" @ONLY)
configure_file("${_packaging_dir}/metainfo.xml.in" "${_generated}/${QUILLO_APP_ID}.metainfo.xml" @ONLY)
configure_file("${_packaging_dir}/quillo.1.in" "${_generated}/quillo.1" @ONLY)

# Debian wants both compressed, without a timestamp so that builds are reproducible.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
function(quillo_gzip source output)
  add_custom_command(OUTPUT "${output}"
                     COMMAND "${GZIP_EXECUTABLE}" -9 -n -c "${source}" > "${output}"
                     DEPENDS "${source}" VERBATIM)
endfunction()
quillo_gzip("${_generated}/quillo.1" "${_generated}/quillo.1.gz")
quillo_gzip("${_packaging_dir}/changelog" "${_generated}/changelog.gz")
add_custom_target(quillo_install_docs ALL DEPENDS "${_generated}/quillo.1.gz" "${_generated}/changelog.gz")

install(TARGETS quillo RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${_generated}/${QUILLO_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${_generated}/${QUILLO_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${_generated}/quillo.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
set(_doc_dir "${CMAKE_INSTALL_DATADIR}/doc/${QUILLO_PACKAGE_NAME}")
install(FILES "${_generated}/changelog.gz" "${_packaging_dir}/copyright" DESTINATION "${_doc_dir}")

# Every size the icon set has. The 16 and 24 px drawings are the pixel-aligned redraws that
# replace the full one at those sizes; the 256 px bundle icon is also the doubled 128 px one.
set(_icons_dir "${CMAKE_INSTALL_DATADIR}/icons/hicolor")
foreach(_icon
    "16x16=assets/icon-16.svg" "24x24=assets/icon-24.svg" "32x32=icons/32x32.png"
    "128x128=icons/128x128.png" "128x128@2=icons/128x128@2x.png" "256x256=icons/128x128@2x.png"
    "scalable=assets/icon.svg")
  string(REPLACE "=" ";" _icon "${_icon}")
  list(GET _icon 0 _size)
  list(GET _icon 1 _file)
  get_filename_component(_extension "${_file}" LAST_EXT)
  install(FILES "${CMAKE_SOURCE_DIR}/${_file}" DESTINATION "${_icons_dir}/${_size}/apps"
          RENAME "${QUILLO_APP_ID}${_extension}")
endforeach()

include(cmake/DebPackage.cmake)
