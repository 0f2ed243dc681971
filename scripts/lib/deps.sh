# Installs what a step needs on a fresh Debian machine: Debian packages that are missing, and the
# npm packages pinned by package-lock.json. Sourced by the entry scripts.

BUILD_PACKAGES=(
  cmake ninja-build g++ pkg-config nodejs npm
  libbrotli-dev nlohmann-json3-dev libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev
  libayatana-appindicator3-dev libpulse-dev libgtest-dev libbenchmark-dev
  # What the web view records with: microphone and monitor capture from PulseAudio, and the Opus
  # encoder behind WebCodecs.
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-pulseaudio
)
# CPack's Debian generator finds the libraries the program needs with dpkg-shlibdeps and file.
PACKAGE_PACKAGES=(dpkg-dev file)
# libFuzzer comes with clang's runtime libraries; gcc's sanitizer runtimes come with g++.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# The Windows program built from Linux: cross compiler, Wine for its tools and tests, NSIS for the
# installer, dpkg-dev for `apt-get source`. The .NET SDK (`dotnet`, which restores the WebView2
# SDK from NuGet) is not a Debian package: it must already be on PATH.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine64 nsis dpkg-dev xvfb xdotool)
TEST_PACKAGES=(
  bubblewrap xdg-dbus-proxy xvfb xauth x11-utils xdotool xclip wmctrl openbox dbus-daemon webkit2gtk-driver
  pulseaudio pulseaudio-utils sox ffmpeg chromium fonts-dejavu-core "${FUZZ_PACKAGES[@]}"
  "${PACKAGE_PACKAGES[@]}" lintian desktop-file-utils appstream
)

install_packages() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  # Node may come from elsewhere than Debian; any node 20 or newer will do.
  if command -v node >/dev/null && command -v npm >/dev/null; then
    missing=("${missing[@]/#nodejs/}"); missing=("${missing[@]/#npm/}")
  fi
  read -r -a missing <<<"${missing[*]}"
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

install_node_modules() {
  # npm ci starts from scratch; skip it while the lock file is the one installed last.
  local stamp=node_modules/.installed-lock.json
  if [ "${1:-}" = "--always" ] || ! cmp -s package-lock.json "$stamp" 2>/dev/null; then
    npm ci --no-audit --no-fund --loglevel=error
    cp package-lock.json "$stamp"
  fi
}

# Debian's source packages, for the libraries the Windows build compiles for its target.
enable_debian_sources() {
  local list=/etc/apt/sources.list.d/quillo-debian-src.sources
  [ -f "$list" ] && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "Adding Debian's bookworm main sources to apt ($list)"
  printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" "Suites: bookworm" "Components: main" \
    "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" | $sudo tee "$list" >/dev/null
  $sudo apt-get update -qq
}

require_dotnet() {
  command -v dotnet >/dev/null && return 0
  echo "The Windows build restores the WebView2 SDK with the .NET SDK's dotnet, which is not on PATH" >&2
  return 1
}

# Everything the Windows build from Linux needs.
install_windows_build() {
  install_packages "${BUILD_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}"
  enable_debian_sources
  require_dotnet
}
