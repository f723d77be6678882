#!/usr/bin/env bash
# Installs what is missing (Debian 12, as root), builds, then starts the program
# (`run`, the default) or runs every test headless (`test`).
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-run}
build_dir=${KORVANE_BUILD_DIR:-build}

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins libqt6svg6 libgl-dev libx11-dev
  libgtest-dev libgmock-dev libbenchmark-dev libfreetype-dev libpng-dev libjpeg62-turbo-dev
  fonts-wqy-zenhei fonts-unifont unifont
  qt6-translations-l10n help2man qt6-l10n-tools qt6-tools-dev qt6-tools-dev-tools
)
[ "$mode" = test ] && packages+=(as31 sdcc sdcc-ucsim desktop-file-utils appstream gcc-avr avr-libc simavr gcc-arm-none-eabi libnewlib-arm-none-eabi qemu-user lintian bash-completion man-db
  xfonts-wqy pcf2bdf python3-fonttools python3-brotli fonts-dejavu-core imagemagick debootstrap)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The test of installing the package into a fresh Debian takes minutes: only for `test`.
install_test=OFF
[ "$mode" = test ] && install_test=ON
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_INSTALL_TEST=$install_test >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"

case "$mode" in
  run)
    exec "$build_dir/bin/korvane" "${@:2}"
    ;;
  test)
    export QT_QPA_PLATFORM=offscreen
    cd "$build_dir"
    exec ctest --output-on-failure --parallel "$(nproc)" --timeout 600
    ;;
  *)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac
