#!/bin/sh
# check-package.sh SOURCE_FOLDER BUILD_FOLDER
# Builds the Debian package with Debian's own tooling from a copy of the
# tracked files (source and binary, with the unit and system tests run by
# dh_auto_test), runs lintian on both, checks that the tests ran and that
# nocheck leaves them out, the control data, conffiles, contents and the
# hardening of every program; then unpacks it and starts both programs from
# it (offscreen), which must put their first-start files in place, copied
# from the package's office-wide defaults, and keep running; last, the
# package's autopkgtests (debian/tests) on this machine.
set -eu
source=$1
build=$2
work=$build/package-test

fail() { echo "debian_package: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work/src"
# Only what is tracked goes into the package build: no build folders, no
# leftovers. Files deleted but not yet committed are skipped.
git -C "$source" ls-files -z >"$work/tracked" ||
    fail "cannot list the tracked files of $source: the package is built from a git work tree"
tar -C "$source" --null --ignore-failed-read -T "$work/tracked" -cf - | tar -xf - -C "$work/src"

started=$(date +%s)
(cd "$work/src" && env -u DEB_BUILD_OPTIONS -u DEB_BUILD_PROFILES dpkg-buildpackage -us -uc -jauto) \
    >"$work/build.log" 2>&1 || {
    tail -n 100 "$work/build.log"; fail "dpkg-buildpackage failed (whole log: $work/build.log)"; }
echo "dpkg-buildpackage: $(($(date +%s) - started)) s"
deb=$(ls "$work"/miltoa_*_*.deb)
dsc=$(ls "$work"/miltoa_*.dsc)
changes=$(ls "$work"/miltoa_*_*.changes)

# lintian on the source and the binary package: no error, no warning;
# informational tags are named in docs/packaging.md.
status=0
lintian --fail-on error,warning -i -I --show-overrides "$changes" >"$work/lintian.log" 2>&1 || status=$?
echo "lintian $(basename "$changes"):"
cat "$work/lintian.log"
[ "$status" -eq 0 ] || fail "lintian found errors or warnings"

# The unit and system tests ran in dh_auto_test and passed; none of those
# that need a display, the package itself or clang. ctest sums up the time
# of each label it ran.
labels=$(sed -n '/^Label Time Summary:/,/^$/s/^ *\([a-z]*\) *= .*(\([0-9]*\) tests\{0,1\})$/\1 \2/p' "$work/build.log")
echo "tests run in dh_auto_test, by label:" $labels
grep -q '^100% tests passed, 0 tests failed out of [1-9]' "$work/build.log" ||
    fail "the build log shows no passed tests from dh_auto_test"
echo "$labels" | grep -q '^unit [1-9]' || fail "dh_auto_test ran no unit test"
echo "$labels" | grep -q '^system [1-9]' || fail "dh_auto_test ran no system test"
[ -z "$(echo "$labels" | grep -Ev '^(unit|system) ')" ] || fail "dh_auto_test ran tests of other labels: $labels"
! grep -Eq '^ *[0-9]+/[0-9]+ Test +#[0-9]+: record_spreadsheet ' "$work/build.log" ||
    fail "dh_auto_test ran record_spreadsheet (LibreOffice is no build dependency)"

# With nocheck (the build option, or the build profile that leaves out the
# <!nocheck> build dependencies) the tests are neither built nor run.
rulesRun() { (cd "$work/src" && env "$@" make -s -n -f debian/rules override_dh_auto_configure override_dh_auto_test); }
rulesRun -u DEB_BUILD_OPTIONS -u DEB_BUILD_PROFILES >"$work/rules.check" 2>&1 || fail "debian/rules: $(cat "$work/rules.check")"
grep -q -- '-DBUILD_TESTING=ON' "$work/rules.check" && grep -q 'ctest ' "$work/rules.check" ||
    fail "debian/rules does not build and run the tests: $(cat "$work/rules.check")"
for setting in DEB_BUILD_OPTIONS=nocheck DEB_BUILD_PROFILES=nocheck; do
    rulesRun -u DEB_BUILD_OPTIONS -u DEB_BUILD_PROFILES "$setting" >"$work/rules.check" 2>&1 ||
        fail "debian/rules with $setting: $(cat "$work/rules.check")"
    grep -q -- '-DBUILD_TESTING=OFF' "$work/rules.check" && ! grep -q 'ctest' "$work/rules.check" ||
        fail "with $setting debian/rules still builds or runs the tests: $(cat "$work/rules.check")"
done

[ "$(dpkg-deb -f "$deb" Package)" = miltoa ] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
for need in libqt6widgets6 libqt6gui6 libqt6core6 libqt6dbus6 libqt6svg6 libsodium23 qt6-qpa-plugins \
            fonts-ipafont-gothic fonts-ipafont-mincho fonts-dejavu-core fonts-noto-cjk; do
    echo "$depends" | grep -q "$need" || fail "Depends lacks $need: $depends"
done

# The description names every program the package installs.
description=$(dpkg-deb -f "$deb" Description)
for program in miltoa miltoa-mini miltoa-access-code miltoa-report; do
    echo "$description" | grep -Eq "(^|[ ,;:])$program([ ,;:.]|\$)" || fail "the description does not name $program"
done

# Exactly the office-wide defaults are conffiles.
dpkg-deb -e "$deb" "$work/control"
printf '%s\n' /etc/xdg/miltoa/access-code /etc/xdg/miltoa/dmr.txt >"$work/conffiles.expected"
sort "$work/control/conffiles" | diff -u "$work/conffiles.expected" - ||
    fail "the conffiles are not the office-wide defaults"

dpkg-deb -c "$deb" >"$work/contents"
for file in ./usr/bin/miltoa ./usr/bin/miltoa-mini ./usr/bin/miltoa-access-code ./usr/bin/miltoa-report \
            ./usr/share/applications/org.miltoa.Miltoa.desktop \
            ./usr/share/applications/org.miltoa.MiltoaMini.desktop \
            ./usr/share/metainfo/org.miltoa.Miltoa.metainfo.xml \
            ./usr/share/metainfo/org.miltoa.MiltoaMini.metainfo.xml \
            ./usr/share/icons/hicolor/scalable/apps/org.miltoa.Miltoa.svg \
            ./usr/share/man/man1/miltoa.1.gz ./usr/share/man/man1/miltoa-mini.1.gz \
            ./usr/share/man/man1/miltoa-access-code.1.gz ./usr/share/man/man1/miltoa-report.1.gz \
            ./usr/share/doc/miltoa/copyright \
            ./etc/xdg/miltoa/dmr.txt ./etc/xdg/miltoa/access-code; do
    grep -q " $file\$" "$work/contents" || fail "the package lacks $file"
done
# The office setup, with the advice to set the office's code first.
grep -Eq ' \./usr/share/doc/miltoa/README\.Debian(\.gz)?$' "$work/contents" ||
    fail "the package lacks README.Debian"
# Every user's first start copies the access code setting (a hash only).
grep -q '^-rw-r--r-- root/root .* \./etc/xdg/miltoa/access-code$' "$work/contents" ||
    fail "etc/xdg/miltoa/access-code is not root's with mode 0644: $(grep access-code "$work/contents")"

# The four programs, and none of the test tools built beside them.
installed=$(sed -n 's|.* \./usr/bin/\([^/][^/]*\)$|\1|p' "$work/contents" | sort | tr '\n' ' ')
[ "$installed" = "miltoa miltoa-access-code miltoa-mini miltoa-report " ] ||
    fail "the package's /usr/bin holds $installed"

dpkg-deb -x "$deb" "$work/root"

# Hardening of every program, from its ELF headers and symbols.
for program in "$work"/root/usr/bin/*; do
    name=$(basename "$program")
    readelf -hW "$program" >"$work/$name.header"
    readelf -dW "$program" >"$work/$name.dynamic"
    readelf -lW "$program" >"$work/$name.segments"
    readelf --dyn-syms -W "$program" >"$work/$name.symbols"
    grep -Eq '^ *Type: +DYN ' "$work/$name.header" || fail "$name is not position independent (PIE)"
    grep -Eq '\(BIND_NOW\)|\(FLAGS\) .*BIND_NOW|\(FLAGS_1\) .*\bNOW\b' "$work/$name.dynamic" ||
        fail "$name is not bound at load (BIND_NOW)"
    grep -q ' GNU_RELRO ' "$work/$name.segments" || fail "$name has no RELRO segment"
    grep -q ' __stack_chk_fail' "$work/$name.symbols" || fail "$name has no stack protector"
    ! grep -Eq '\((RPATH|RUNPATH)\)' "$work/$name.dynamic" ||
        fail "$name has $(grep -E '\((RPATH|RUNPATH)\)' "$work/$name.dynamic")"
done

# Fortified functions: every source is compiled with _FORTIFY_SOURCE (the
# build log shows the compile commands), and the checked calls are there.
# A program whose every checkable call is proven safe when it is compiled
# calls the plain functions; lintian names it (hardening-no-fortify-functions,
# informational: see docs/packaging.md).
# The project's own sources (CMake's probes of the compiler aside).
ownCompiles() { grep -E "(c\\+\\+|g\\+\\+).* -c $work/src/[^ ]*\\.cpp" "$work/build.log"; }
compiles=$(ownCompiles | grep -c . || true)
[ "$compiles" -gt 0 ] || fail "the build log shows no compile commands"
unfortified=$(ownCompiles | grep -v -- '-D_FORTIFY_SOURCE=2' | head -n 3)
[ -z "$unfortified" ] || fail "compiled without _FORTIFY_SOURCE: $unfortified"
cat "$work"/*.symbols | grep -Eq ' __[a-z0-9_]+_chk(@|$)' || fail "no program calls a fortified function"

# The office's own defaults, as an administrator sets them: another table,
# and another code through miltoa-access-code --system.
office=$work/root/etc/xdg/miltoa
printf '"Office9","O8","O7","O6","O5","O4","O3","O2","O1",900,800,700,600,500,400,300,200,100\r\n' \
    >"$office/dmr.txt"
printf 'office-code\noffice-code\n' | XDG_CONFIG_DIRS=$work/root/etc/xdg HOME=$work \
    "$work/root/usr/bin/miltoa-access-code" --system >"$work/access-code.log" 2>&1 ||
    { cat "$work/access-code.log"; fail "miltoa-access-code --system failed"; }
cmp -s "$office/access-code" "$work/src/src/costtable/default-access-code" &&
    fail "miltoa-access-code --system left the office's setting as shipped"

for program in miltoa miltoa-mini; do
    home=$work/home-$program
    mkdir -p "$home"
    status=0
    HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CONFIG_DIRS=$work/root/etc/xdg \
        QT_QPA_PLATFORM=offscreen timeout 3 "$work/root/usr/bin/$program" >"$work/$program.log" 2>&1 || status=$?
    # Still running when the time is up: timeout's 124.
    [ "$status" -eq 124 ] || { cat "$work/$program.log"; fail "$program from the package ended with $status"; }
    cmp "$home/data/miltoa/dmr.txt" "$work/root/etc/xdg/miltoa/dmr.txt" ||
        fail "$program did not put the office's cost table in place"
    cmp "$home/config/miltoa/access-code" "$work/root/etc/xdg/miltoa/access-code" ||
        fail "$program did not put the office's access code setting in place"
done

# The autopkgtests (debian/tests) of the package. As root, autopkgtest
# itself with the null virtualisation server: on this machine, which it
# gives the package and the tests' dependencies (apt-get), so the package is
# purged again afterwards. The same tests run on the unpacked package
# instead (MILTOA_TEST_ROOT) as another user, who cannot install it, and
# where miltoa is installed already, which the test is not to replace.
started=$(date +%s)
if [ "$(id -u)" -eq 0 ] && ! dpkg-query -W -f '${Status}\n' miltoa 2>/dev/null | grep -q ' installed$'; then
    trap 'dpkg --purge miltoa >/dev/null 2>&1 || true' EXIT
    status=0
    autopkgtest --no-built-binaries --timeout-test=300 --output-dir "$work/autopkgtest" \
        "$deb" "$dsc" -- null >"$work/autopkgtest.log" 2>&1 || status=$?
    dpkg --purge miltoa >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; fail "dpkg --purge miltoa failed"; }
    trap - EXIT
    cat "$work/autopkgtest/summary" 2>/dev/null || true
    [ "$status" -eq 0 ] || { cat "$work/autopkgtest.log"; fail "autopkgtest ended with $status"; }
else
    dpkg-deb -x "$deb" "$work/tests-root"
    for test in $(sed -n 's/^Tests: *//p' "$work/src/debian/tests/control"); do
        status=0
        (cd "$work/src" && AUTOPKGTEST_TMP= MILTOA_TEST_ROOT=$work/tests-root sh "debian/tests/$test") \
            >"$work/test-$test.log" 2>&1 || status=$?
        [ "$status" -eq 0 ] || { cat "$work/test-$test.log"; fail "debian/tests/$test on the unpacked package ended with $status"; }
        echo "$test (on the unpacked package) PASS"
    done
fi
echo "autopkgtest: $(($(date +%s) - started)) s"
echo "debian_package: $(basename "$deb") is fine"
