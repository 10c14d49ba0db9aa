#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need.
# Only what is missing is installed; a machine that has everything is left alone.
set -euo pipefail

ZAV_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config mold
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev lzma-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core python3-freetype python3 python3-dev libpython3.11-dev libspeex-dev
  libdw-dev libxml2-utils
  locales-all
  python3-pil imagemagick python3-numpy python3-scipy python3-shapely
  assimp-utils
  libsdl2-dev glslang-tools
  librecast-dev
  libgl1-mesa-dri libegl-dev libgl-dev libepoxy-dev glslang-dev libspirv-cross-c-shared-dev
  libturbojpeg0-dev libmeshoptimizer-dev
  libwxgtk3.2-dev libwxgtk-gl3.2-1 openbox xdotool x11-apps x11-utils libxdamage-dev
  xvfb xauth mesa-utils spirv-cross librsvg2-bin
  clang libclang-rt-dev
  libmpg123-dev lame mpg123 sox libopenal-dev espeak-ng
  libsecret-1-dev
  libimgui-dev
  libbullet-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev ffmpeg
)

locMissing=()
for locPackage in "${ZAV_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$locPackage" 2>/dev/null | grep -q "install ok installed"; then
    locMissing+=("$locPackage")
  fi
done

if [ ${#locMissing[@]} -gt 0 ]; then
  echo "setup: installing ${locMissing[*]}"
  locSudo=""
  if [ "$(id -u)" -ne 0 ]; then locSudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $locSudo apt-get update -q
  $locSudo apt-get install -y -q --no-install-recommends "${locMissing[@]}"
fi

# The three gcc builds and the fuzz build keep about 8 GB of objects: a smaller cache evicts a warm
# run's objects before the next run needs them. A larger limit someone set is left alone.
if command -v ccache >/dev/null 2>&1; then
  locLimit=$(ccache --get-config max_size 2>/dev/null || echo 0)
  locBytes=$(numfmt --from=auto "${locLimit%i}" 2>/dev/null || echo 0)
  if [ "$locBytes" -lt 20000000000 ]; then
    ccache --max-size=20G >/dev/null 2>&1 || true
  fi
fi
