#!/usr/bin/env bash
# The projection of a point in each form of the 64-bit significand (x87, the fast form, the
# software routine alone), natively and on WebAssembly under node, in one table: builds
# weft_projection_bench in the release and the web builds, then runs them in rounds, native and
# node in turn, so that a change in the machine's load falls on both. Each figure is the median
# over the rounds of each run's median; the ratios divide by the native x87's.
#
#   bench/projection-forms.sh [ROUNDS [FRAMES]]   (default 9 rounds; 300 frames of water)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-9}
frames=${2:-300}

. bench/native-and-web.sh
echo "Building weft_projection_bench (release and web builds)" >&2
cmake --build "$native" --target weft_projection_bench >/dev/null
cmake --build "$web" --target weft_projection_bench >/dev/null

for ((r = 1; r <= rounds; ++r)); do
    echo "Round $r of $rounds" >&2
    "$native/bench/weft_projection_bench" 5 "$frames" | sed 's/^/native /' >>"$out"
    node --no-experimental-fetch "$web/bench/weft_projection_bench.js" 5 "$frames" |
        sed 's/^/node /' >>"$out"
done

awk "$MEDIAN_AWK"'
$2 == "projection" { ns[$1, $3] = ns[$1, $3] " " $4 }
$2 == "decided" && !decided[$1]++ { how[$1] = $0 }
END {
    x87 = median(ns["native", "X87"])
    printf "\nns per projected point (%s)\n", "the points of the renderer in frames of water28"
    printf "%-6s %10s %10s %14s %12s\n", "form", "native", "node", "native/x87", "node/x87"
    split("X87 Fast Soft", forms, " ")
    for (f = 1; f <= 3; ++f) {
        n = ("native", forms[f]) in ns ? median(ns["native", forms[f]]) : ""
        w = ("node", forms[f]) in ns ? median(ns["node", forms[f]]) : ""
        printf "%-6s %10s %10s %14s %12s\n", forms[f], n == "" ? "-" : sprintf("%.1f", n),
               w == "" ? "-" : sprintf("%.1f", w), n == "" ? "-" : sprintf("%.2f", n / x87),
               w == "" ? "-" : sprintf("%.2f", w / x87)
    }
    print "\nHow the fast form decided (frames points; place and shade: rounded exact undecided):"
    print "  " how["native"]
    print "  " how["node"]
}' "$out"
