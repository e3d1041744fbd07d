#!/bin/bash
# Proves a prefix made by build-deps.sh usable: cross-builds a Qt Widgets
# program and a libsodium program with mingw-w64.cmake, in a scratch folder,
# and runs both under Wine.
#   - the Qt program must load the windows platform plugin from beside it and
#     draw a Japanese label with no missing glyph (a glyph 0 is an empty box);
#   - the libsodium program must hash and verify a password, and derive the
#     same Argon2id key as Debian's Linux libsodium (a miscompiled Argon2 would
#     still verify its own hashes).
#
#   tools/windows/check-deps.sh [PREFIX]    (default: build-deps.sh's prefix)
#
# Needs xvfb-run and Debian's libsodium-dev (for the Linux side).
# MILTOA_CHECK_SCREENSHOT=file.png keeps the label as drawn, to look at.
set -eu -o pipefail

here=$(cd "$(dirname "$0")" && pwd)
prefix=${1:-$("$here/build-deps.sh" | tail -n 1)}
[ -f "$prefix/miltoa-deps.stamp" ] || { echo "check-deps: $prefix is not a finished prefix" >&2; exit 1; }
wine=/usr/lib/wine/wine64
triple=x86_64-w64-mingw32

tmp=$(mktemp -d /tmp/miltoa-windows-check.XXXXXX)
export WINEPREFIX=$tmp/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

fail() { echo "check-deps: FAIL: $*" >&2; exit 1; }

mkdir "$tmp/src"
cat >"$tmp/src/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(check LANGUAGES C CXX)
find_package(Qt6 REQUIRED COMPONENTS Widgets)
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)
add_executable(label label.cpp label.qrc)
target_link_libraries(label PRIVATE Qt6::Widgets)
find_path(SODIUM_INCLUDE_DIR sodium.h REQUIRED)
find_library(SODIUM_LIBRARY sodium REQUIRED)
add_executable(pwhash pwhash.c)
target_include_directories(pwhash PRIVATE ${SODIUM_INCLUDE_DIR})
target_link_libraries(pwhash PRIVATE ${SODIUM_LIBRARY})
EOF

# moc and rcc run on Linux (Debian's Qt, through QT_HOST_PATH) for a Windows
# program: a signal and a resource show that their output fits.
printf '<RCC><qresource prefix="/check"><file>text.txt</file></qresource></RCC>\n' \
    >"$tmp/src/label.qrc"
printf '会議の費用' >"$tmp/src/text.txt"

cat >"$tmp/src/label.cpp" <<'EOF'
#include <QApplication>
#include <QFile>
#include <QGlyphRun>
#include <QLabel>
#include <QLibraryInfo>
#include <QRawFont>
#include <QTextLayout>
#include <QTimer>
#include <cstdio>

class Ticker : public QObject
{
    Q_OBJECT
signals:
    void ticked(int seconds);
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QFile resource(QStringLiteral(":/check/text.txt"));
    if (!resource.open(QIODevice::ReadOnly))
        return 5;
    const QString text = QString::fromUtf8(resource.readAll());
    QLabel label(text);
    label.show();

    Ticker ticker;
    int seen = 0;
    QObject::connect(&ticker, &Ticker::ticked, [&seen](int seconds) { seen = seconds; });
    emit ticker.ticked(7);
    if (seen != 7)
        return 6;

    QTextLayout layout(text, label.font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0, missing = 0;
    QStringList fonts;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        fonts << run.rawFont().familyName();
        for (quint32 glyph : run.glyphIndexes()) {
            ++glyphs;
            missing += glyph == 0;
        }
    }
    std::printf("qVersion %s\n", qVersion());
    std::printf("QLibraryInfo %s\n", qPrintable(QLibraryInfo::version().toString()));
    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("glyphs %d missing %d fonts %s\n", glyphs, missing, qPrintable(fonts.join(',')));
    if (argc > 1 && !label.grab().save(QString::fromLocal8Bit(argv[1])))
        return 4;
    std::fflush(stdout);
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    const int rc = app.exec();
    return rc != 0 ? rc : (glyphs == 5 && missing == 0 ? 0 : 3);
}

#include "label.moc"
EOF

cat >"$tmp/src/pwhash.c" <<'EOF'
#include <sodium.h>
#include <stdio.h>
#include <string.h>

int main(void)
{
    static const char password[] = "会議の費用";
    const size_t len = strlen(password);
    char stored[crypto_pwhash_STRBYTES];
    unsigned char salt[crypto_pwhash_SALTBYTES];
    unsigned char key[32];
    char hex[2 * sizeof key + 1];

    if (sodium_init() < 0)
        return 1;
    if (crypto_pwhash_str(stored, password, len, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return 2;
    if (crypto_pwhash_str_verify(stored, password, len) != 0)
        return 3;
    if (crypto_pwhash_str_verify(stored, "kaigi", 5) == 0)
        return 4;
    memset(salt, 0x5a, sizeof salt);
    if (crypto_pwhash(key, sizeof key, password, len, salt, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                      crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return 5;
    printf("sodium %s str %.10s verified\n", sodium_version_string(), stored);
    printf("argon2id %s\n", sodium_bin2hex(hex, sizeof hex, key, sizeof key));
    return 0;
}
EOF

echo "check-deps: building in $tmp" >&2
cmake -S "$tmp/src" -B "$tmp/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64.cmake" -DCMAKE_PREFIX_PATH="$prefix" >&2
cmake --build "$tmp/build" >&2

# What an installed program carries beside it.
app=$tmp/app
mkdir -p "$app/platforms"
cp "$tmp/build/label.exe" "$tmp/build/pwhash.exe" "$app/"
for dll in Qt6Core Qt6Gui Qt6Widgets libsodium-23 libstdc++-6 libgcc_s_seh-1 libwinpthread-1; do
    cp "$prefix/bin/$dll.dll" "$app/"
done
cp "$prefix/plugins/platforms/qwindows.dll" "$app/platforms/"
# Nothing may come from elsewhere: every DLL the programs import is either one
# of these or part of Windows.
for f in "$app"/*.exe "$app"/*.dll "$app"/platforms/*.dll; do
    $triple-objdump -p "$f" | sed -n 's/^\tDLL Name: //p'
done | sort -u | while read -r dll; do
    [ -f "$app/$dll" ] && continue
    [ -f "/usr/$triple/lib/lib$(echo "${dll%.dll}" | tr '[:upper:]' '[:lower:]').a" ] ||
        [[ "$dll" == api-ms-win-* ]] || fail "$dll is imported but neither shipped nor a Windows DLL"
done

cd "$app"
echo "check-deps: running under Wine" >&2
qt_out=$(xvfb-run -a "$wine" label.exe label.png | tr -d '\r') || fail "label.exe failed"
printf '%s\n' "$qt_out"
# The Qt that ran is the one built, not some other copy.
built=$(sed -n 's/^qt6-base \([0-9.]*\).*/\1/p' "$prefix/miltoa-deps.stamp")
grep -qx "qVersion $built" <<<"$qt_out" || fail "Qt $built expected"
grep -qx 'platform windows' <<<"$qt_out" || fail "the windows platform plugin was not used"
[ -s label.png ] || fail "label.png not written"
if [ -n "${MILTOA_CHECK_SCREENSHOT-}" ]; then cp label.png "$MILTOA_CHECK_SCREENSHOT"; fi

win_out=$("$wine" pwhash.exe | tr -d '\r') || fail "pwhash.exe failed"
printf '%s\n' "$win_out"
# shellcheck disable=SC2046 # pkg-config prints several words
cc -O2 -o "$tmp/pwhash-linux" "$tmp/src/pwhash.c" $(pkg-config --cflags --libs libsodium)
linux_key=$("$tmp/pwhash-linux" | sed -n 's/^argon2id //p')
[ "$(sed -n 's/^argon2id //p' <<<"$win_out")" = "$linux_key" ] ||
    fail "the Windows Argon2id key differs from Linux's ($linux_key)"
echo "check-deps: Argon2id key equals Linux's" >&2
echo "check-deps: OK" >&2
