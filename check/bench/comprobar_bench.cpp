// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// Cost of one check, in time and in heap allocations per call.

#include "check/ccc.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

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

void Check(benchmark::State &state, std::u16string_view entidad, std::u16string_view oficina,
           std::u16string_view control, std::u16string_view cuenta)
{
    const long before = allocations.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(ccc::Comprobar(entidad, oficina, control, cuenta));
    state.counters["allocs/call"] = benchmark::Counter(static_cast<double>(allocations.load() - before),
                                                       benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(Check, RightCode, u"1234", u"5678", u"01", u"0123456789");
BENCHMARK_CAPTURE(Check, WrongCode, u"1234", u"5678", u"00", u"0123456789");
BENCHMARK_CAPTURE(Check, MalformedPart, u"12a4", u"5678", u"01", u"0123456789");

} // namespace

BENCHMARK_MAIN();
