#!/usr/bin/env bash
# The CPU share of a running Weftwork: starts it on a private Xvfb display, chooses "water",
# clicks Start and Knock, and measures the process's CPU time (utime + stime from /proc) over
# the given wall time while the 10 ms timer runs a frame per tick. With a count of runs it
# measures that many spans of the same wall time one after another and gives their median too:
# the share drifts with the load of a shared machine.
#   bench/cpu_share.sh [path/to/weftwork] [seconds] [runs]
# With CPU_SHARE_SCREENSHOT=file.xwd it also keeps a picture of the window at the end. With
# CPU_SHARE_OPTIONS it starts the program with those options (--one-core, for instance).
# Needs xvfb, xdotool and x11-apps (xwd), which ./dev installs.
set -euo pipefail
cd "$(dirname "$0")/.."

App=${1:-build/release/app/weftwork}
Seconds=${2:-10}
Runs=${3:-1}
if ! [[ "$Runs" =~ ^[1-9][0-9]*$ ]]; then
    echo "The count of runs must be a whole number above zero, not '$Runs'." >&2
    exit 1
fi
if [ ! -x "$App" ]; then
    echo "$App is missing: build the release first (cmake --build --preset release)." >&2
    exit 1
fi
for Tool in Xvfb xdotool xwd; do
    command -v "$Tool" >/dev/null || { echo "$Tool is missing (./dev installs it)." >&2; exit 1; }
done

# shellcheck source=tools/x-session.sh
. tools/x-session.sh
StartXSession 1280x1024
# shellcheck disable=SC2086 # the options are words to split
OpenWeftwork "$App" ${CPU_SHARE_OPTIONS:-}
sleep 1

# Client coordinates of the controls: ComboBox1 at (8, 176) 73 x 22, Start at (8, 8) 75 x 25,
# Knock at (8, 40) 75 x 25. Typed into the open list, "water" is chosen wherever it stands.
Click() {
    xdotool mousemove --window "$Window" "$1" "$2" click 1
    sleep 0.5
}
Click 44 187
xdotool type water
xdotool key Return
sleep 0.5
Click 45 20

Picture() { xwd -silent -id "$Window" | md5sum | cut -d ' ' -f 1; }
# utime + stime, fields 14 and 15 of /proc/PID/stat, counted after the command name.
CpuTicks() { sed 's/^.*) //' "/proc/$AppPid/stat" | awk '{ print $12 + $13 }'; }

Hz=$(getconf CLK_TCK)
Before=$(Picture)
Shares=()
for _ in $(seq "$Runs"); do
    # Each run starts from a knock, so that every span measures a cloth in the same motion.
    Click 45 52
    sleep 1
    Start=$(date +%s.%N)
    Ticks0=$(CpuTicks)
    sleep "$Seconds"
    Ticks1=$(CpuTicks)
    End=$(date +%s.%N)
    Share=$(awk -v T0="$Ticks0" -v T1="$Ticks1" -v Hz="$Hz" -v S="$Start" -v E="$End" 'BEGIN {
        Cpu = (T1 - T0) / Hz
        Wall = E - S
        printf "%.2f %.2f %.1f", Cpu, Wall, 100 * Cpu / Wall
    }')
    read -r Cpu Wall Percent <<<"$Share"
    echo "weftwork: $Cpu s of CPU in $Wall s: $Percent% of one core"
    Shares+=("$Percent")
done
After=$(Picture)
sleep 0.5
Later=$(Picture)
if [ -n "${CPU_SHARE_SCREENSHOT:-}" ]; then
    xwd -silent -id "$Window" >"$CPU_SHARE_SCREENSHOT"
fi
if [ "$Runs" -gt 1 ]; then
    printf '%s\n' "${Shares[@]}" | sort -n | awk '{ V[NR] = $1 } END {
        Median = NR % 2 ? V[(NR + 1) / 2] : (V[NR / 2] + V[NR / 2 + 1]) / 2
        printf "median of %d runs: %.1f%% of one core (least %.1f%%, most %.1f%%)\n", NR, Median, V[1], V[NR]
    }'
fi
if [ "$Before" != "$After" ] && [ "$After" != "$Later" ]; then
    echo "The picture kept changing: the run was going on throughout."
else
    echo "The picture did not change: the run was not going on (halted or not started)." >&2
    exit 1
fi
