// The main() of one benchmark program: KORVEX_BENCH_RUN names the
// benchmark's run function (bench/CMakeLists.txt).
#include "Benchmarks.h"

int main(int argc, char *argv[])
{
    return KORVEX_BENCH_RUN(argc, argv);
}
