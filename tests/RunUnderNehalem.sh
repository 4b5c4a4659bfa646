#!/usr/bin/env bash
# Runs a program under qemu's user-mode emulation of a Nehalem processor: x86-64 with SSE4.2 and
# no AVX, as many machines still in use are. Where the program runs an AVX instruction, the
# emulator stops it with an illegal instruction (SIGILL), as such a processor would.
#   tests/RunUnderNehalem.sh [--sigill | --runs-for SECONDS] PROGRAM [ARGUMENT...]
# Without an option: the program's own exit status. --sigill: succeeds only when the program
# dies of an illegal instruction (to show that the emulator does refuse AVX). --runs-for: succeeds
# when the program is still running after SECONDS, and is then stopped.
# Prints "Skipped:" and succeeds on a host that is not x86-64.
set -euo pipefail

Expect=status
Seconds=0
case "${1:-}" in
--sigill)
    Expect=sigill
    shift
    ;;
--runs-for)
    Expect=runs
    Seconds=$2
    shift 2
    ;;
esac
if [ $# -eq 0 ]; then
    echo "usage: $0 [--sigill | --runs-for SECONDS] PROGRAM [ARGUMENT...]" >&2
    exit 2
fi
if [ "$(uname -m)" != x86_64 ]; then
    echo "Skipped: this host is $(uname -m), not x86-64; there is no Nehalem to emulate here."
    exit 0
fi
Qemu=$(command -v qemu-x86_64-static || command -v qemu-x86_64 || true)
if [ -z "$Qemu" ]; then
    echo "qemu-x86_64-static is missing: install qemu-user-static (./dev test does)." >&2
    exit 2
fi

# No core files from the deaths that are meant.
ulimit -c 0
Status=0
case $Expect in
status)
    exec "$Qemu" -cpu Nehalem "$@"
    ;;
sigill)
    "$Qemu" -cpu Nehalem "$@" || Status=$?
    # 128 + SIGILL (4), from the shell that reports the emulator's end.
    if [ "$Status" -ne 132 ]; then
        echo "Under qemu -cpu Nehalem, $1 ended with status $Status, not of an illegal" \
             "instruction: the emulator ran AVX, so a run under it proves nothing." >&2
        exit 1
    fi
    echo "Under qemu -cpu Nehalem, $1 died of an illegal instruction, as it must."
    ;;
runs)
    timeout "$Seconds" "$Qemu" -cpu Nehalem "$@" || Status=$?
    if [ "$Status" -ne 124 ]; then
        echo "Under qemu -cpu Nehalem, $1 ended within $Seconds seconds, with status $Status." >&2
        exit 1
    fi
    echo "Under qemu -cpu Nehalem, $1 was still running after $Seconds seconds."
    ;;
esac
