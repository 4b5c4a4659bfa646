# What the benchmarks that set the native program against WebAssembly under node share, sourced
# by them from the project's root: the two build folders (configured here), a file for the
# rounds' lines (removed on exit), and the awk function that takes a median.
#
#   native, web    the release and web build folders
#   out            the file the rounds append to
#   MEDIAN_AWK     median(list): the median of the numbers of a space-separated list

export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# configure PRESET: its build folder, as cmake reports it.
configure() {
    cmake --preset "$1" | sed -n 's/^-- Build files have been written to: //p'
}

native=$(configure release)
web=$(configure web)

out=$(mktemp)
trap 'rm -f "$out"' EXIT

MEDIAN_AWK='
function median(list,    n, v, i, j, t) {
    n = split(list, v, " ")
    for (i = 2; i <= n; ++i)
        for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
}'
