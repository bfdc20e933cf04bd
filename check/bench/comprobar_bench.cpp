// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// Cost of one check, in time and in heap allocations per call; where the build
// names an earlier commit (NUMAREL_BENCH_AGAINST), that commit's check too, on
// the same codes in the same run.

#include "check/ccc.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#ifdef NUMAREL_BENCH_AGAINST
namespace ccc_then {
std::u16string Comprobar(std::u16string_view entidad, std::u16string_view oficina,
                         std::u16string_view control, std::u16string_view cuenta);
} // namespace ccc_then
#endif

namespace {
std::atomic<long> allocations{0};
}

// Counts every allocation the process makes, so each benchmark can report its own.
void *operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using Check = std::u16string (*)(std::u16string_view, std::u16string_view, std::u16string_view,
                                 std::u16string_view);

struct Code {
    const char *name;
    std::u16string_view entidad, oficina, control, cuenta;
};

// A right code, a wrong one (its message the longest to build), a malformed part.
constexpr Code Codes[] = {
    {"RightCode", u"1234", u"5678", u"01", u"0123456789"},
    {"WrongCode", u"1234", u"5678", u"00", u"0123456789"},
    {"MalformedPart", u"12a4", u"5678", u"01", u"0123456789"},
};

void Time(benchmark::State &state, Check comprobar, const Code &code)
{
    const long before = allocations.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(comprobar(code.entidad, code.oficina, code.control, code.cuenta));
    state.counters["allocs/call"] = benchmark::Counter(static_cast<double>(allocations.load() - before),
                                                       benchmark::Counter::kAvgIterations);
}

} // namespace

int main(int argc, char **argv)
{
    for (const Code &code : Codes) {
        benchmark::RegisterBenchmark((std::string("Comprobar/") + code.name).c_str(), Time, &ccc::Comprobar,
                                     code);
#ifdef NUMAREL_BENCH_AGAINST
        benchmark::RegisterBenchmark(
            (std::string("Comprobar@" NUMAREL_BENCH_AGAINST "/") + code.name).c_str(), Time,
            &ccc_then::Comprobar, code);
#endif
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
