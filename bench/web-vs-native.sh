#!/usr/bin/env bash
# The fast step and whole frames on WebAssembly under node against the native program, in one
# table: builds weft_path_bench in the release build and, twice, in the web build (with the
# SIMD path, and with weftcore alone, whose fast step runs the scalar lanes), then runs them in
# rounds, each round native and WebAssembly in turn, so that a change in the machine's load
# falls on both. Each figure is the median over the rounds of each run's median.
#
#   bench/web-vs-native.sh [ROUNDS [REPS]]    (default 15 rounds of 100 repetitions a case)
#
# Then the table of bench/projection-forms.sh: the projection of a point in each form of the
# 64-bit significand, natively and under node.
#
# Many short rounds give steadier ratios on a busy machine than a few long ones: the native
# SSE2 figures swung by a third from run to run at 5 rounds of 300. Whole frames are timed in a
# 441 x 329 paint box and in one of 3840 x 2160 (the cloth built at that size, as Start builds it
# there): the second table's rows "<cloth>@3840x2160".
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-15}
reps=${2:-100}

. bench/native-and-web.sh
echo "Building weft_path_bench (release and web builds)" >&2
cmake --build "$native" --target weft_path_bench >/dev/null
cmake --build "$web" --target weft_path_bench weft_path_bench_simd >/dev/null

node=(node --no-experimental-fetch)
runs=(
    "$native/bench/weft_path_bench Sse2"
    "${node[*]} $web/bench/weft_path_bench_simd.js WasmSimd"
    "$native/bench/weft_path_bench fastest"
    "${node[*]} $web/bench/weft_path_bench.js Scalar"
)
sizes=(441x329 3840x2160)
for ((r = 1; r <= rounds; ++r)); do
    echo "Round $r of $rounds" >&2
    for size in "${sizes[@]}"; do
        for run in "${runs[@]}"; do
            # Each line: cloth, path, ns per node-step, frame us; the web runs' paths get a
            # "Wasm", the cloths of a larger box its size.
            $run "$reps" "$size" | awk -v web="$([[ $run == node* ]] && echo 1)" \
                -v size="$([[ $size != "${sizes[0]}" ]] && echo "@$size")" \
                '{ if (web && $2 == "Scalar") $2 = "WasmScalar"; $1 = $1 size; print }' >>"$out"
        done
    done
done

awk "$MEDIAN_AWK"'
# Without AVX2, the fastest native path is SSE2 itself.
BEGIN { fastest = "Sse2" }
{
    if (!($1 in seen)) { seen[$1] = 1; cloths[++ncloths] = $1 }
    if ($2 != "Sse2" && $2 != "WasmSimd" && $2 != "WasmScalar") fastest = $2
    step[$1, $2] = step[$1, $2] " " $3
    frame[$1, $2] = frame[$1, $2] " " $4
}
END {
    split("WasmSimd WasmScalar Sse2 " fastest, paths, " ")
    for (t = 1; t <= 2; ++t) {
        printf "\n%s\n", t == 1 ? "ns per node-step (a frame of substeps, at 441 x 329)" \
                                : "whole frame (substeps, recentering, drawing), us"
        printf "%-18s", "cloth"
        for (p = 1; p <= 4; ++p) printf " %11s", paths[p]
        printf " %14s\n", "WasmSimd/Sse2"
        for (c = 1; c <= ncloths; ++c) {
            if (t == 1 && index(cloths[c], "@")) continue
            printf "%-18s", cloths[c]
            for (p = 1; p <= 4; ++p) {
                m[p] = median(t == 1 ? step[cloths[c], paths[p]] : frame[cloths[c], paths[p]])
                printf " %11.*f", t == 1 ? 2 : 1, m[p]
            }
            printf " %14.2f\n", m[1] / m[3]
        }
    }
}' "$out"

# The projection alone, in each form of the 64-bit significand.
bench/projection-forms.sh
