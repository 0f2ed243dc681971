# Reads the deployment settings once, for the host's generated header; the page build reads the
# same file itself.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${QUILLO_SETTINGS_FILE}")
file(READ "${QUILLO_SETTINGS_FILE}" _quillo_settings_json)

function(quillo_setting out_var)
  string(JSON _value GET "${_quillo_settings_json}" ${ARGN})
  # The value lands inside a C++ string literal.
  string(REPLACE "\\" "\\\\" _value "${_value}")
  string(REPLACE "\"" "\\\"" _value "${_value}")
  set(${out_var} "${_value}" PARENT_SCOPE)
endfunction()

quillo_setting(QUILLO_PRODUCT_NAME productName)
quillo_setting(QUILLO_APP_ID appId)
quillo_setting(QUILLO_PRIVATE_HOST privateHost)
quillo_setting(QUILLO_PAGE_ICON pageIcon)
quillo_setting(QUILLO_SERVICE_URL serviceUrl)
quillo_setting(QUILLO_PUBLIC_SITE_URL publicSiteUrl)

if(NOT QUILLO_APP_ID MATCHES "^[a-z0-9-]+(\\.[a-z0-9-]+)*\\.desktop$")
  message(FATAL_ERROR "settings: appId must be a reverse-domain name ending in .desktop")
endif()
if(NOT QUILLO_PRIVATE_HOST MATCHES "^[a-z0-9.-]+$")
  message(FATAL_ERROR "settings: privateHost must be a plain host name")
endif()

configure_file("${CMAKE_SOURCE_DIR}/src/core/settings.hpp.in"
               "${CMAKE_BINARY_DIR}/generated/quillo/settings.hpp" @ONLY)
