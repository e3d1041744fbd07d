#!/bin/sh
# tools/bench/idle_cpu.sh [BUILD] [SECONDS]
# CPU time miltoa uses while its meter runs, on a virtual X server: one
# attendee, Start, then SECONDS (300) of meeting. Beside it, in the same
# run, a minimal Qt program that only updates one label a second. Then the
# instructions miltoa executes per second of meeting, counted by callgrind,
# which no accounting granularity blurs. Needs xvfb-run, xdotool, valgrind.
set -eu
build=${1:-build}
seconds=${2:-300}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
xvfb-run -a -s "-screen 0 1920x1080x24" sh -c "
    cpu() { awk '{ print \$14 + \$15 }' /proc/\$1/stat; }
    start_meeting() {
        xdotool search --sync --name '^ミルトア\$' >/dev/null
        sleep 2
        # The main window's client area is at (98, 329): grade 1's ▲, then 開始.
        xdotool mousemove 230 749 click 1
        xdotool mousemove 470 729 click 1
        sleep 2
    }
    '$build/main/miltoa' >/dev/null 2>&1 &
    miltoa=\$!
    '$build/tools/bench/minimal_ticker' >/dev/null 2>&1 &
    ticker=\$!
    start_meeting
    m0=\$(cpu \$miltoa); t0=\$(cpu \$ticker)
    sleep $seconds
    m1=\$(cpu \$miltoa); t1=\$(cpu \$ticker)
    kill \$miltoa \$ticker
    hz=\$(getconf CLK_TCK)
    awk -v m=\$((m1 - m0)) -v t=\$((t1 - t0)) -v hz=\$hz -v s=$seconds 'BEGIN {
        printf \"miltoa, running meter: %.2f s of CPU in %d s, %.3f %% of one core\\n\", m / hz, s, 100 * m / hz / s
        printf \"minimal ticker:        %.2f s of CPU in %d s, %.3f %% of one core\\n\", t / hz, s, 100 * t / hz / s }'

    out=\$(mktemp -d)
    valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file=\$out/cg.%p '$build/main/miltoa' >/dev/null 2>&1 &
    sleep 20
    start_meeting
    callgrind_control -z >/dev/null 2>&1; callgrind_control -i on >/dev/null 2>&1
    sleep 30
    callgrind_control -d >/dev/null 2>&1
    sleep 2
    callgrind_control -k >/dev/null 2>&1 || true
    sleep 1
    total=\$(cat \$out/cg.*.1 | awk '/^summary:/ { print \$2 }')
    echo \"miltoa, running meter: \$((total / 30)) instructions per second (callgrind, 30 s)\"
    rm -rf \$out
"
