#!/usr/bin/env bash
# Compares two builds of the benchmark on a shared machine, whose speed drifts from minute to
# minute: the two binaries run the same cases in turn, round after round, so that a drift meets
# both alike. Each run gives a median of 3 repetitions; the table gives, per case, the median of
# those medians for each binary and their ratio (B / A). The figure is the time per node-step
# where a case reports one, else its time.
#   bench/ab.sh FILTER ROUNDS path/to/weft_bench_A path/to/weft_bench_B
# For instance, the physics of two commits:
#   bench/ab.sh 'Physics/(start16|water28)/Avx2' 5 /tmp/old/bench/weft_bench build/release/bench/weft_bench
set -euo pipefail

if [ $# -ne 4 ]; then
    echo "usage: $0 FILTER ROUNDS BENCH_A BENCH_B" >&2
    exit 1
fi
Filter=$1
Rounds=$2
A=$3
B=$4
if ! [[ "$Rounds" =~ ^[1-9][0-9]*$ ]]; then
    echo "The count of rounds must be a whole number above zero, not '$Rounds'." >&2
    exit 1
fi
for Bench in "$A" "$B"; do
    [ -x "$Bench" ] || { echo "$Bench is not a program." >&2; exit 1; }
done

# One line per case: side, name, figure.
RunOnce() {
    "$2" --benchmark_filter="$Filter" --benchmark_repetitions=3 \
        --benchmark_report_aggregates_only=true 2>/dev/null |
        awk -v Side="$1" '$1 ~ /_median$/ {
            Figure = $2 " " $3
            for (I = 4; I <= NF; ++I) {
                if ($I ~ /^per-node-step=/) {
                    Figure = substr($I, 15)
                    sub(/ns$/, " ns/node-step", Figure)
                }
            }
            Name = $1
            sub(/\/manual_time_median$|_median$/, "", Name)
            print Side, Name, Figure
        }'
}

printf "%-44s %12s %12s %7s\n" case A B "B / A"
for _ in $(seq "$Rounds"); do
    RunOnce A "$A"
    RunOnce B "$B"
done | awk '
    function Median(List,    N, V, I, J, T) {
        N = split(List, V, " ")
        for (I = 2; I <= N; ++I) {
            for (J = I; J > 1 && V[J - 1] + 0 > V[J] + 0; --J) {
                T = V[J]; V[J] = V[J - 1]; V[J - 1] = T
            }
        }
        return N % 2 ? V[(N + 1) / 2] : (V[N / 2] + V[N / 2 + 1]) / 2
    }
    {
        Unit = NF > 3 ? " " $4 : ""
        Units[$2] = Unit
        Seen[$2] = 1
        Runs[$1, $2] = Runs[$1, $2] " " ($3 + 0)
    }
    END {
        for (Name in Seen) {
            MA = Median(Runs["A", Name])
            MB = Median(Runs["B", Name])
            printf "%-44s %12.4g %12.4g %7.3f%s\n", Name, MA, MB, (MA > 0 ? MB / MA : 0), Units[Name]
        }
    }' | sort
