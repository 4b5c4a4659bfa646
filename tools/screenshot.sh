#!/usr/bin/env bash
# A screenshot of the Weftwork window during a run, for the README: starts the program on a
# private Xvfb display, clicks Start and then Knock, lets the knocked cloth move for a moment,
# captures the window with xwd and converts the capture to PNG with netpbm.
#   tools/screenshot.sh [path/to/weftwork] [out.png]
# ./dev screenshot builds the release, installs what this needs and writes docs/window.png.
set -euo pipefail
cd "$(dirname "$0")/.."

App=${1:-build/release/app/weftwork}
Out=${2:-docs/window.png}
if [ ! -x "$App" ]; then
    echo "$App is missing: build the release first (cmake --build --preset release)." >&2
    exit 1
fi
for Tool in Xvfb xdotool xwd xwdtopnm pnmtopng; do
    if ! command -v "$Tool" >/dev/null; then
        echo "$Tool is missing (./dev screenshot installs it)." >&2
        exit 1
    fi
done

# shellcheck source=tools/x-session.sh
. tools/x-session.sh
StartXSession 1024x768
OpenWeftwork "$App"
sleep 0.5

# Client coordinates: Start at (8, 8) and Knock at (8, 40), each 75 x 25.
xdotool mousemove --sync --window "$Window" 45 20 click 1
sleep 0.5
xdotool mousemove --sync --window "$Window" 45 52 click 1
# The knock spreads through the cloth; the pointer leaves the picture.
xdotool mousemove --sync --window "$Window" 45 290
sleep "${SCREENSHOT_DELAY:-0.25}"

mkdir -p "$(dirname "$Out")"
xwd -silent -id "$Window" | xwdtopnm 2>/dev/null | pnmtopng -compression 9 >"$Out"
echo "$Out: $(wc -c <"$Out") bytes"
