# make_deb BUILD_DIR: packs an app build (its install rules) into a Debian package with CPack and
# prints the package's path: BUILD_DIR/packages/quillo_<version>_amd64.deb. Sourced.
make_deb() {
  local build=$1
  rm -rf "$build/packages"
  cpack --config "$build/CPackConfig.cmake" -B "$build/packages" >/dev/null
  ls "$build"/packages/*.deb
}
