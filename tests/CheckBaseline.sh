#!/usr/bin/env bash
# Fails when a program holds an instruction beyond the x86-64 baseline outside the functions of
# the AVX2 and AVX-512 regions: one that a processor without AVX (any x86-64 before 2011, and
# some since) would refuse with an illegal instruction. Such an instruction is VEX-encoded
# (first byte c4 or c5 after any segment or address-size prefix: AVX, AVX2, FMA, BMI), EVEX-
# encoded (62: AVX-512) or XOP-encoded (8f with a map of 8 or more). A region's functions are
# known by their names: every function compiled for AVX2 or AVX-512 is named after its
# instruction set (WaveSubstepAvx2, DividerLoopAvx512) or takes it from its lane type
# (TWaveKernel<TAvx2Lanes>); the clones that target_clones makes for such a processor
# ("[clone .avx2]", raster/WordRows.cpp) run only where the program's resolver finds it. A shared
# function compiled inside a region, the fault this check is for, has none of these names, and
# the check names it.
#   tests/CheckBaseline.sh PROGRAM...
# Prints "Skipped:" and succeeds when the programs are not x86-64 programs.
set -euo pipefail

if [ $# -eq 0 ]; then
    echo "usage: $0 PROGRAM..." >&2
    exit 2
fi
command -v objdump >/dev/null || { echo "objdump is missing (package binutils)." >&2; exit 2; }

Programs=0
Functions=0
Faults=()
for Program in "$@"; do
    # An empty argument stands for a program this build does not make.
    [ -n "$Program" ] || continue
    Programs=$((Programs + 1))
    Format=$(objdump -f "$Program" | sed -n 's/.*file format //p')
    if [ "$Format" != elf64-x86-64 ]; then
        echo "Skipped: $Program is a program for $Format, not x86-64."
        exit 0
    fi
    Report=$(objdump -d -C "$Program" | awk -v Program="$(basename "$Program")" '
        function Hex(Text,    Value, I) {
            Value = 0
            for (I = 1; I <= length(Text); ++I) {
                Value = Value * 16 + index("0123456789abcdef", substr(Text, I, 1)) - 1
            }
            return Value
        }
        /^[0-9a-f]+ <.*>:$/ {
            Name = substr($0, index($0, "<") + 1)
            sub(/>:$/, "", Name)
            Region = Name ~ /Avx2|Avx512|\[clone \.(avx|arch_x86_64_v[34])/
            Reported = 0
            ++Functions
            next
        }
        Region || Reported { next }
        {
            # Address, bytes, instruction; a long instruction continues on lines of bytes alone.
            if (split($0, Field, "\t") < 3) next
            split(Field[2], Byte, " ")
            I = 1
            while (Byte[I] ~ /^(26|2e|36|3e|64|65|67)$/) ++I
            if (Byte[I] == "c4" || Byte[I] == "c5" || Byte[I] == "62" ||
                (Byte[I] == "8f" && Hex(Byte[I + 1]) % 32 >= 8)) {
                Instruction = Field[3]
                gsub(/ +/, " ", Instruction)
                print "fault " Program ": " Name ": " Instruction
                Reported = 1
            }
        }
        END { print "functions " Functions }')
    Functions=$((Functions + $(sed -n 's/^functions //p' <<<"$Report")))
    while IFS= read -r Line; do
        Faults+=("${Line#fault }")
    done < <(grep '^fault ' <<<"$Report" || true)
done

if [ ${#Faults[@]} -gt 0 ]; then
    echo "Instructions beyond the x86-64 baseline outside the AVX2 and AVX-512 functions:"
    printf '  %s\n' "${Faults[@]}"
    echo "A function of a shared header was compiled inside a region: include that header before"
    echo "the region begins (cloth/TargetRegion.h)."
    exit 1
fi
echo "$Programs programs, $Functions functions: no instruction beyond the x86-64 baseline outside the" \
     "AVX2 and AVX-512 functions."
