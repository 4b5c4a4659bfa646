#include "BenchMain.h"

int main(int argc, char** argv) {
    return weft::RunBenchmarks(argc, argv);
}
