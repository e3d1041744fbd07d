#!/bin/sh
# tools/bench/startup.sh [BUILD] [RUNS]
# Start-up time (process start to main window shown) and peak resident
# memory of miltoa and miltoa-mini, each beside a minimal Qt Widgets program
# that shows one empty window (and one that shows a line of Japanese in each
# face the windows use), measured in the same run on a virtual X server.
# Needs xvfb-run.
set -eu
build=${1:-build}
runs=${2:-21}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
xvfb-run -a -s "-screen 0 1920x1080x24" sh -c "
    for program in '$build/tools/bench/minimal_window' '$build/tools/bench/minimal_japanese_window' \
                   '$build/main/miltoa' '$build/main/miltoa-mini'; do
        '$build/tools/bench/startup_probe' $runs \"\$program\" 2>/dev/null
    done" | awk '
    { sub(":$", "", $1); name[NR] = $1; ms[NR] = $6; kib[NR] = $11; print }
    END {
        for (i = 3; i <= NR; i++)
            printf "%s: %.2fx the time and %.2fx the memory of the minimal program, %.2fx and %.2fx with Japanese text\n",
                   name[i], ms[i] / ms[1], kib[i] / kib[1], ms[i] / ms[2], kib[i] / kib[2]
    }'
