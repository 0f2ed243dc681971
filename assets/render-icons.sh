#!/usr/bin/env bash
# Renders the application icons and the link-preview image from the SVG sources
# next to this script. Outputs: assets/favicon.png, assets/og-image.jpg and the
# icons/ folder used by the Windows/macOS bundle.
set -euo pipefail

assets_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
icons_dir=$(cd "$assets_dir/.." && pwd)/icons

require() {
  local tool=$1 package=$2
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "render-icons: '$tool' not found; install it with: apt-get install $package" >&2
    exit 1
  fi
}
require rsvg-convert librsvg2-bin
require convert imagemagick
require png2icns icnsutils

work_dir=$(mktemp -d)
trap 'rm -rf "$work_dir"' EXIT

# Each size is rasterised from the vector source rather than downscaled, so
# small icons stay crisp.
render_png() {
  local size=$1 out=$2 source=$assets_dir/icon.svg
  # Tray sizes have pixel-aligned redraws (icon-16.svg, icon-24.svg); scaled
  # down, the full drawing blurs there.
  if [ -e "$assets_dir/icon-$size.svg" ]; then source=$assets_dir/icon-$size.svg; fi
  rsvg-convert --width "$size" --height "$size" "$source" -o "$work_dir/raw.png"
  # PNG32 pins 8-bit RGBA even where the image would fit a smaller colour type.
  convert "$work_dir/raw.png" -strip PNG32:"$out"
}

mkdir -p "$icons_dir"

render_png 1024 "$assets_dir/favicon.png"
render_png 32 "$icons_dir/32x32.png"
render_png 128 "$icons_dir/128x128.png"
render_png 256 "$icons_dir/128x128@2x.png"

ico_parts=()
for size in 16 24 32 48 64 128 256; do
  render_png "$size" "$work_dir/ico-$size.png"
  ico_parts+=("$work_dir/ico-$size.png")
done
convert "${ico_parts[@]}" "$icons_dir/icon.ico"

icns_parts=()
for size in 16 32 48 128 256 512 1024; do
  render_png "$size" "$work_dir/icns-$size.png"
  icns_parts+=("$work_dir/icns-$size.png")
done
rm -f "$icons_dir/icon.icns"
png2icns "$icons_dir/icon.icns" "${icns_parts[@]}" >/dev/null

# Link previews want a plain baseline RGB JPEG: no alpha, no progressive scan.
rsvg-convert "$assets_dir/og-image.svg" -o "$work_dir/og.png"
convert "$work_dir/og.png" -background '#0f1115' -alpha remove -alpha off \
  -colorspace sRGB -type TrueColor -interlace none -sampling-factor 4:2:0 \
  -quality 88 -strip "$assets_dir/og-image.jpg"

echo "render-icons: wrote favicon.png, og-image.jpg and icons/ (icon.ico, icon.icns, 32x32.png, 128x128.png, 128x128@2x.png)"
