#!/usr/bin/env bash
# Ticks a second of the real window at a given size, on a private Xvfb as bench/cpu_share.sh runs
# it: the window sized first, then the material (and the normals and the logo when asked), Start
# and Knock, so that the cloth is built at the picture's size. Each round knocks again, waits a
# second and counts the ticks of the next SECONDS from the program's own tick counter (read from
# its memory; the program's symbols name it), with the program's share of a core meanwhile; the
# last line gives the medians.
#   bench/window-ticks.sh WIDTHxHEIGHT MATERIAL[+normals][+logo] [seconds] [rounds] [program]
# MATERIAL is the list's item: normal, dance, spring, angry or water. Defaults: 10 s, 3 rounds,
# build/release/app/weftwork. Needs xvfb, xdotool and binutils (nm).
set -euo pipefail
cd "$(dirname "$0")/.."

Size=${1:?size WIDTHxHEIGHT}
Case=${2:?material}
Seconds=${3:-10}
Rounds=${4:-3}
App=${5:-build/release/app/weftwork}
Width=${Size%x*}
Height=${Size#*x}
Material=${Case%%+*}
Items=(normal dance spring angry water)
Item=-1
for I in "${!Items[@]}"; do
    [ "${Items[$I]}" = "$Material" ] && Item=$I
done
if [ "$Item" -lt 0 ]; then
    echo "No material is named '$Material'." >&2
    exit 1
fi
for Tool in Xvfb xdotool nm; do
    command -v "$Tool" >/dev/null || { echo "$Tool is missing." >&2; exit 1; }
done
# Where the tick counter lies in the program's image.
Offset=$(nm -C "$App" | awk '$3 == "weft::TickCount" { print $1 }')
if [ -z "$Offset" ]; then
    echo "$App names no weft::TickCount." >&2
    exit 1
fi

# shellcheck source=tools/x-session.sh
. tools/x-session.sh
StartXSession "$((Width + 64))x$((Height + 64))"
OpenWeftwork "$App"
xdotool windowmove --sync "$Window" 0 0
xdotool windowsize --sync "$Window" "$Width" "$Height"
sleep 1

# The counter's address: the start of the program's first mapping plus its offset.
Base=$(awk -v App="$(readlink -f "$App")" '$6 == App { split($1, R, "-"); print R[1]; exit }' \
    "/proc/$AppPid/maps")
Address=$((0x$Base + 0x$Offset))
Ticks() {
    dd if="/proc/$AppPid/mem" bs=4 count=1 iflag=skip_bytes skip="$Address" 2>/dev/null |
        od -An -t d4 | tr -d ' '
}
CpuTicks() { sed 's/^.*) //' "/proc/$AppPid/stat" | awk '{ print $12 + $13 }'; }

# Client coordinates: ComboBox1 at (8, 176), Start at (8, 8), Knock at (8, 40), CheckBox1 at
# (8, 256); the picture from (88, 8).
Click() {
    xdotool mousemove --window "$Window" "$1" "$2" click 1
    sleep 0.3
}
Click 44 187
xdotool key Home
for ((I = 0; I < Item; ++I)); do
    xdotool key Down
done
xdotool key Return
sleep 0.3
[[ $Case == *+normals* ]] && Click 16 264
[[ $Case == *+logo* ]] && Click 200 100
Click 45 20

Hz=$(getconf CLK_TCK)
Rates=()
Shares=()
for ((R = 1; R <= Rounds; ++R)); do
    Click 45 52
    sleep 1
    T0=$(Ticks)
    C0=$(CpuTicks)
    S0=$(date +%s.%N)
    sleep "$Seconds"
    T1=$(Ticks)
    C1=$(CpuTicks)
    S1=$(date +%s.%N)
    read -r Rate Share < <(awk -v T0="$T0" -v T1="$T1" -v C0="$C0" -v C1="$C1" -v Hz="$Hz" \
        -v S0="$S0" -v S1="$S1" 'BEGIN {
        printf "%.1f %.1f\n", (T1 - T0) / (S1 - S0), 100 * (C1 - C0) / Hz / (S1 - S0) }')
    echo "round $R: $Rate ticks/s, $Share% of a core (ticks $T0 to $T1)"
    Rates+=("$Rate")
    Shares+=("$Share")
done
Median() { printf '%s\n' "$@" | sort -n | awk '{ V[NR] = $1 } END {
    print NR % 2 ? V[(NR + 1) / 2] : (V[NR / 2] + V[NR / 2 + 1]) / 2 }'; }
echo "$Size $Case: median $(Median "${Rates[@]}") ticks/s at $(Median "${Shares[@]}")% of a core"
