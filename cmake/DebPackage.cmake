# `cpack -G DEB` turns the install layout into quillo_<version>_amd64.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME "${QUILLO_PACKAGE_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "${QUILLO_PRODUCT_NAME}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUILLO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUILLO_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: WebKit plays, captures and records the
# page's media through GStreamer plugins (PulseAudio input and output are in -good, the AAC encoder
# of the MP4 recorder is in -bad). The system-audio capture needs a PulseAudio-compatible server;
# the web process sandbox needs bubblewrap and xdg-dbus-proxy. The program itself loads PulseAudio's
# client and the tray's indicator library when it first needs them, not at start.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, \
libpulse0, libpulse-mainloop-glib0, libayatana-appindicator3-1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse, bubblewrap, xdg-dbus-proxy")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[transcribe audio and video with the Quillo service
Quillo Desktop — транскрибация аудио и видео.
.
The desktop app of the Quillo transcription service: one window with the
Quillo page, where you sign in with a code sent to your e-mail, then
transcribe a media file, a link or a meeting recorded in the app. You get a
summary and a laid-out transcript to copy, e-mail, translate or run through
AI prompts, and a history of your transcriptions. Closing the window keeps
Quillo in the tray, and it can record the computer's own sound into a WAV
file.]=])

include(CPack)
