#!/bin/sh
# check-package.sh BUILD_FOLDER
# Builds the Debian package and checks its control data and contents; then
# unpacks it and starts both programs from it (offscreen), which must put
# their first-start files in place and keep running.
set -eu
build=$1
work=$build/package-test
rm -rf "$work"
mkdir -p "$work"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/miltoa_*_*.deb)

fail() { echo "debian_package: $*" >&2; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
for need in libqt6widgets6 libqt6gui6 libqt6core6 libqt6dbus6 libsodium23 qt6-qpa-plugins \
            fonts-ipafont-gothic fonts-ipafont-mincho; do
    echo "$depends" | grep -q "$need" || fail "Depends lacks $need: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = miltoa ] || fail "package name"

dpkg-deb -c "$deb" >"$work/contents"
for file in ./usr/bin/miltoa ./usr/bin/miltoa-mini ./usr/bin/miltoa-access-code \
            ./usr/share/applications/org.miltoa.Miltoa.desktop \
            ./usr/share/applications/org.miltoa.MiltoaMini.desktop \
            ./usr/share/metainfo/org.miltoa.Miltoa.metainfo.xml \
            ./usr/share/icons/hicolor/scalable/apps/org.miltoa.Miltoa.svg \
            ./usr/share/miltoa/dmr.txt; do
    grep -q " $file\$" "$work/contents" || fail "the package lacks $file"
done

dpkg-deb -x "$deb" "$work/root"
for program in miltoa miltoa-mini; do
    home=$work/home-$program
    mkdir -p "$home"
    status=0
    HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config QT_QPA_PLATFORM=offscreen \
        timeout 3 "$work/root/usr/bin/$program" >"$work/$program.log" 2>&1 || status=$?
    # Still running when the time is up: timeout's 124.
    [ "$status" -eq 124 ] || { cat "$work/$program.log"; fail "$program from the package ended with $status"; }
    [ -s "$home/data/miltoa/dmr.txt" ] || fail "$program did not put the cost table in place"
    [ -s "$home/config/miltoa/access-code" ] || fail "$program did not put the access code setting in place"
done
echo "debian_package: $(basename "$deb") is fine"
