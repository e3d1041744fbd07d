#!/bin/sh
# tools/bench/idle_cpu.sh [BUILD] [SECONDS]
# CPU time miltoa uses while its meter runs, on a virtual X server: one
# attendee, Start, then SECONDS (300) of meeting. Needs xvfb-run and xdotool.
set -eu
build=${1:-build}
seconds=${2:-300}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
xvfb-run -a -s "-screen 0 1920x1080x24" sh -c "
    '$build/main/miltoa' >/dev/null 2>&1 &
    pid=\$!
    xdotool search --sync --name '^ミルトア\$' >/dev/null
    sleep 1
    # The main window's client area is at (98, 329): grade 1's ▲, then 開始.
    xdotool mousemove 230 749 click 1
    xdotool mousemove 470 729 click 1
    sleep 2
    ticks() { awk '{ print \$14 + \$15 }' /proc/\$pid/stat; }
    before=\$(ticks)
    sleep $seconds
    after=\$(ticks)
    hz=\$(getconf CLK_TCK)
    kill \$pid
    awk -v t=\$((after - before)) -v hz=\$hz -v s=$seconds 'BEGIN {
        printf \"miltoa, running meter: %.2f s of CPU in %d s, %.3f %% of one core\\n\", t / hz, s, 100 * t / hz / s }'
"
