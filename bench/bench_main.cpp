// The one main() of tarn_bench; every other bench/*.cpp only registers cases.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
