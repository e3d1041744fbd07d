#!/bin/bash
# Cross-builds, for 64-bit Windows with MinGW-w64, what Miltoa links that
# Debian ships for Linux only: Qt (qtbase) and libsodium, from Debian's own
# sources. Once per machine: the result is kept in a cache folder, keyed by
# the source versions and by this script, the toolchain file and patches/.
#
#   prefix=$(tools/windows/build-deps.sh | tail -1)
#
# The prefix is the last line on stdout; everything else goes to stderr.
# MILTOA_WINDOWS_CACHE   cache folder (default /var/cache/miltoa-windows)
# MILTOA_WINDOWS_KEEP=1  keep the sources and build folders after success
set -eu -o pipefail

# A cold run compiles for half an hour or more: leave the machine usable.
if [ -z "${MILTOA_WINDOWS_NICED-}" ]; then
    export MILTOA_WINDOWS_NICED=1
    exec nice -n 10 bash "$0" "$@"
fi

exec 3>&1 1>&2

here=$(cd "$(dirname "$0")" && pwd)
cache=${MILTOA_WINDOWS_CACHE:-/var/cache/miltoa-windows}
suite=bookworm
triple=x86_64-w64-mingw32
# No Qt Svg: the mirror serves qt6-svg's .dsc but answers 404 for its tarballs,
# so the Windows programs draw without it.
sources=(qt6-base libsodium)

log() { printf 'build-deps: %s\n' "$*" >&2; }
die() { log "error: $*"; exit 1; }

# --- apt sources ------------------------------------------------------------

# Prints "URI [SIGNED-BY]" of the first enabled entry of type $1 for
# "$suite main", from one-line .list files and deb822 .sources files alike.
apt_entry() {
    local type=$1 f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        awk -v want="$type" -v suite="$suite" '
            $1 == want {
                i = 2; opts = ""
                if ($2 ~ /^\[/) {
                    while (i <= NF) { opts = opts " " $i; i++; if ($(i - 1) ~ /\]$/) break }
                }
                if ($(i + 1) != suite) next
                for (j = i + 2; j <= NF; j++) if ($j == "main") {
                    sb = ""
                    if (match(opts, /signed-by=[^] ]+/)) sb = substr(opts, RSTART + 10, RLENGTH - 10)
                    print $i, sb; exit
                }
            }' "$f"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk -v want="$type" -v suite="$suite" '
            function has(list, word,   n, a, k) {
                n = split(list, a, /[ \t]+/)
                for (k = 1; k <= n; k++) if (a[k] == word) return 1
                return 0
            }
            function stanza_end() {
                if (!done && has(types, want) && has(suites, suite) && has(comps, "main") \
                    && tolower(enabled) != "no") {
                    split(uris, u, /[ \t]+/)
                    print u[1], (signed ~ /^\// ? signed : ""); done = 1
                }
                types = uris = suites = comps = signed = ""; enabled = "yes"
            }
            BEGIN { enabled = "yes" }
            /^[ \t]*$/ { stanza_end(); next }
            /^#/ || /^[ \t]/ { next }
            {
                c = index($0, ":"); if (!c) next
                k = tolower(substr($0, 1, c - 1)); v = substr($0, c + 1)
                sub(/^[ \t]+/, "", v); sub(/[ \t]+$/, "", v)
                if (k == "types") types = v; else if (k == "uris") uris = v
                else if (k == "suites") suites = v; else if (k == "components") comps = v
                else if (k == "signed-by") signed = v; else if (k == "enabled") enabled = v
            }
            END { stanza_end() }' "$f"
    done
}

need_root() {
    [ "$(id -u)" = 0 ] || die "$1: run as root (or do it by hand first)"
}

# apt-get source needs a deb-src entry; one is added beside the machine's own
# entry for $suite, on the same mirror.
ensure_deb_src() {
    if [ -z "$(apt_entry deb-src | head -n 1)" ]; then
        local uri signed
        read -r uri signed <<<"$(apt_entry deb | head -n 1)" || true
        [ -n "${uri-}" ] || die "no apt entry for '$suite main' to take the mirror from"
        need_root "adding a deb-src entry"
        log "adding deb-src for $suite main from $uri"
        {
            echo "# Added by Miltoa's tools/windows/build-deps.sh: Debian's Qt and libsodium sources."
            echo "Types: deb-src"
            echo "URIs: $uri"
            echo "Suites: $suite"
            echo "Components: main"
            [ -z "$signed" ] || echo "Signed-By: $signed"
        } >/etc/apt/sources.list.d/miltoa-deb-src.sources
        apt-get update -q
    fi
}

# Prints "name version" for each source package: the newest the indexes hold.
# (apt-cache, not apt-get source --print-uris: ten times faster on a warm run.)
source_versions() {
    local name version newest
    for name in "${sources[@]}"; do
        newest=
        for version in $(apt-cache showsrc --only-source "$name" 2>/dev/null |
                         sed -n 's/^Version: //p'); do
            if [ -z "$newest" ] || dpkg --compare-versions "$version" gt "$newest"; then
                newest=$version
            fi
        done
        [ -z "$newest" ] || echo "$name $newest"
    done
}

# --- the cache key ----------------------------------------------------------

ensure_deb_src
versions=$(source_versions)
if [ "$(printf '%s\n' "$versions" | grep -c .)" != ${#sources[@]} ]; then
    need_root "reading the source indexes"
    apt-get update -q
    versions=$(source_versions)
    [ "$(printf '%s\n' "$versions" | grep -c .)" = ${#sources[@]} ] ||
        die "apt-get source does not know all of: ${sources[*]}"
fi

# Everything that shapes the result: the sources, this script, the toolchain
# file and the patches (their names too: renaming one changes the build).
inputs=$(
    cd "$here"
    { echo build-deps.sh; echo mingw-w64.cmake; find patches -type f | LC_ALL=C sort; } |
        while read -r f; do printf '%s %s\n' "$(sha256sum <"$f" | cut -c1-64)" "$f"; done
)
key=$(printf '%s\n%s\n' "$versions" "$inputs" | sha256sum | cut -c1-16)
prefix=$cache/deps-$key
stamp=$prefix/miltoa-deps.stamp

if [ -f "$stamp" ]; then
    echo "$prefix" >&3
    exit 0
fi

# --- cold: build ------------------------------------------------------------

need_root "building into $cache"
mkdir -p "$cache"
exec 9>"$cache/lock"
flock 9
if [ -f "$stamp" ]; then  # another run finished it while this one waited
    echo "$prefix" >&3
    exit 0
fi

log "building into $prefix"
printf '%s\n' "$versions" | sed 's/^/build-deps:   /'

packages="g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 cmake ninja-build make
    dpkg-dev xz-utils autoconf automake libtool perl qt6-base-dev qt6-base-dev-tools wine64"
missing=()
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
if [ ${#missing[@]} != 0 ]; then
    log "installing: ${missing[*]}"
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Host tools must be the same Qt version as the one cross-built.
qt_version() { printf '%s\n' "$versions" | sed -n "s/^$1 \([0-9.]*\).*/\1/p"; }
host_qt=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools | sed 's/^[0-9]*://; s/[+-].*//')
[ "$host_qt" = "$(qt_version qt6-base)" ] ||
    die "host Qt is $host_qt but the qt6-base source is $(qt_version qt6-base)"

work=$cache/work-$key
# A fresh work folder means nothing of this key has been built: whatever sits
# in the prefix is the remains of an interrupted run.
[ -d "$work" ] || rm -rf "$prefix"
mkdir -p "$work/logs" "$prefix"
jobs=$(nproc)

# Runs a step once per work folder; its output goes to logs/<step>.log.
# The step runs in a subshell outside any condition, or bash would ignore set -e
# inside it.
step() {
    local name=$1 rc t0=$SECONDS; shift
    [ -f "$work/$name.done" ] && { log "$name: done before"; return 0; }
    log "$name ..."
    set +e
    (set -e; "$@") >"$work/logs/$name.log" 2>&1
    rc=$?
    set -e
    if [ $rc != 0 ]; then
        tail -n 40 "$work/logs/$name.log"
        die "$name failed; full log: $work/logs/$name.log"
    fi
    touch "$work/$name.done"
    log "$name: $((SECONDS - t0)) s"
}

fetch_sources() {
    rm -rf "$work/src" && mkdir "$work/src" && cd "$work/src"
    local name version
    while read -r name version; do
        apt-get source -q --only-source "$name=$version" </dev/null
    done <<<"$versions"
    # Wine's copy of the tablet headers that the +dfsg tarball leaves out.
    apt-get download -q libwine-dev
    dpkg-deb --fsys-tarfile libwine-dev_*.deb |
        tar -x ./usr/include/wine/wine/windows/wintab.h ./usr/include/wine/wine/windows/pktdef.h
}

srcdir() {
    local d
    d=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "$1-*")
    if [ -z "$d" ] || [ "$(printf '%s\n' "$d" | wc -l)" != 1 ]; then
        die "no single source folder for $1"
    fi
    printf '%s\n' "$d"
}

build_libsodium() {
    local src
    src=$(srcdir libsodium)
    (cd "$src" && ./autogen.sh -s)
    rm -rf "$work/build-libsodium" && mkdir "$work/build-libsodium" && cd "$work/build-libsodium"
    "$src/configure" --host=$triple --prefix="$prefix" CC=$triple-gcc-posix \
        --disable-dependency-tracking
    make -j"$jobs"
    make install-strip
}

build_qtbase() {
    local src
    src=$(srcdir qt6-base)
    mkdir -p "$src/src/3rdparty/wintab/wine"
    cp "$here"/patches/wintab/*.h "$src/src/3rdparty/wintab/"
    cp "$work"/src/usr/include/wine/wine/windows/{wintab,pktdef}.h "$src/src/3rdparty/wintab/wine/"
    # The prefix keeps its own copy of the toolchain file: Qt's installed
    # qt.toolchain.cmake refers to the file Qt was built with.
    mkdir -p "$prefix/share/miltoa"
    cp "$here/mingw-w64.cmake" "$prefix/share/miltoa/"
    rm -rf "$work/build-qtbase"
    cmake -S "$src" -B "$work/build-qtbase" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$prefix/share/miltoa/mingw-w64.cmake" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DFEATURE_gui=ON -DFEATURE_widgets=ON -DFEATURE_testlib=ON \
        -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF \
        -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF \
        -DINPUT_opengl=no -DFEATURE_vulkan=OFF -DFEATURE_icu=OFF -DFEATURE_jpeg=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
        -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF \
        -DFEATURE_system_doubleconversion=OFF \
        -DFEATURE_direct2d=ON
    cmake --build "$work/build-qtbase" -j "$jobs"
    # Stripped: the symbol tables would double what every installer carries.
    cmake --install "$work/build-qtbase" --strip
}

# Qt and libsodium were built against these: a Windows program needs them
# beside it, so they sit in bin/ with the rest.
copy_runtime() {
    local dll path
    for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
        path=$($triple-g++-posix -print-file-name=$dll)
        [ -f "$path" ] || die "$dll not found in the MinGW installation"
        cp "$path" "$prefix/bin/"
        $triple-strip --strip-unneeded "$prefix/bin/$dll"
    done
}

step sources fetch_sources
step libsodium build_libsodium
step qtbase build_qtbase
step runtime copy_runtime

{
    printf '%s\n' "$versions"
    echo "g++-mingw-w64-x86-64-posix $(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)"
    echo "built $(date -u +%Y-%m-%dT%H:%M:%SZ)"
} >"$prefix/miltoa-deps.stamp.tmp"
mv "$prefix/miltoa-deps.stamp.tmp" "$stamp"

[ "${MILTOA_WINDOWS_KEEP-}" = 1 ] || rm -rf "$work"
log "done: $(du -sh "$prefix" | cut -f1) in $prefix"
echo "$prefix" >&3
