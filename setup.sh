#!/bin/sh
# Miltoa on a fresh Debian 12, as root:
#   ./setup.sh run    install what is needed, build, start miltoa
#   ./setup.sh test   install what is needed, build, run every test
set -eu
cd "$(dirname "$0")"

# Qt 6 (with Qt SVG for miltoa-report's charts) and the tools to build with; IPA fonts so that the windows draw
# Japanese, Noto CJK for their bold texts (and DejaVu for the one Western
# face); libsodium for the access code; Xvfb, xauth, xdotool, x11-utils and ImageMagick for real-window tests
# and screenshots; dbus-daemon for tests on a session bus of their own;
# desktop-file-utils and appstream to check the desktop entries and metainfo;
# openbox, python3-pyatspi and at-spi2-core for the real-window tests;
# libxcb1-dev for the start-up benchmark; clang and its runtime for the fuzzer;
# clang-format-14 to check the layout of the sources;
# the GTK platform theme, its dark theme and qt6ct for the look of the
# windows under dark desktop themes; for the Debian package test: git (it builds from the
# tracked files), dpkg-dev and debhelper to build, lintian, binutils
# (readelf) for the hardening, man-db to check the manual pages, autopkgtest
# for the package's own tests (debian/tests); Xorg with its
# dummy video driver and xrandr for a desktop with two monitors; LibreOffice
# Calc (without its GUI) to open the meeting record as a spreadsheet does.
packages="build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools qt6-svg-dev libsodium-dev
          fonts-ipafont-gothic fonts-ipafont-mincho fonts-dejavu-core fonts-noto-cjk
          xvfb xauth xdotool x11-utils imagemagick dbus-daemon
          desktop-file-utils appstream openbox python3-pyatspi at-spi2-core libxcb1-dev
          clang libclang-rt-14-dev clang-format-14 qt6-gtk-platformtheme gnome-themes-extra qt6ct
          git dpkg-dev debhelper lintian binutils man-db autopkgtest
          xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils libreoffice-calc-nogui"
# For the tests only, the Windows build: MinGW-w64 and Ninja to cross-build,
# NSIS for the installer, Wine to run the Windows tests. (Qt and libsodium
# for Windows are built from Debian's sources by tools/windows/build-deps.sh,
# which installs what that needs.)
windows_packages="g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 ninja-build nsis wine64"

install_packages() {
    missing=""
    for package in $packages; do
        dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$' ||
            missing="$missing $package"
    done
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "setup.sh: these Debian packages are missing:$missing" >&2
        echo "setup.sh: run it as root (or install them with apt-get) and try again" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends $missing
}

build() {
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build --parallel "$(nproc)"
}

case "${1:-}" in
run)
    install_packages
    build
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        echo "setup.sh: no display; starting miltoa on a virtual X server (xvfb-run)" >&2
        exec xvfb-run -a build/main/miltoa
    fi
    exec build/main/miltoa
    ;;
test)
    packages="$packages $windows_packages"
    install_packages
    build
    # Real-window tests need an X server; the others run offscreen.
    (cd build && xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure --parallel 2)
    # Once more under AddressSanitizer and UndefinedBehaviorSanitizer, in a
    # second build folder; the install and package checks and the fuzzer (its
    # own sanitized clang build) need not run again.
    cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DMILTOA_SANITIZE=ON
    cmake --build build-sanitize --parallel "$(nproc)"
    (cd build-sanitize &&
        LSAN_OPTIONS="suppressions=$(pwd)/../tests/lsan.supp:print_suppressions=0" \
        xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure --parallel 2 -LE '^(desktop|package|fuzz)$')
    # For Windows: Qt and libsodium cross-built once per machine (half an
    # hour the first time, kept in /var/cache/miltoa-windows), then the
    # programs, the installer and the zip; the tests run under Wine.
    prefix=$(tools/windows/build-deps.sh | tail -n 1)
    [ -f "$prefix/miltoa-deps.stamp" ] || { echo "setup.sh: Qt for Windows was not built" >&2; exit 1; }
    cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=tools/windows/mingw-w64.cmake \
          -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_CROSSCOMPILING_EMULATOR="$(pwd)/tools/windows/wine-run"
    cmake --build build-windows --parallel "$(nproc)"
    cd build-windows
    MILTOA_WINDOWS_PREFIX=$prefix exec ctest --output-on-failure --parallel 2
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
