// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// The program's own delay-load helper (systemdlls.cpp) under threads: many
// threads make the first calls of one delay-loaded DLL's functions at once,
// each writing its function's slot in the import table, where their slots
// share a page. A slot written while another thread has made the page
// read-only again ends the program with an access violation; a thread that
// found the page made writable by another and puts that back leaves it
// writable. It passes when every call answers as the function does and the
// table is read-only again, as the loader left it.

#include <windows.h>

#include <shlwapi.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

// A slot of the table, as the delay-import library names it.
extern "C" void *__imp_StrChrW;

namespace {

DWORD protection(const void *at)
{
    MEMORY_BASIC_INFORMATION page{};
    VirtualQuery(at, &page, sizeof page);
    return page.Protect;
}

} // namespace

int main()
{
    const DWORD before = protection(&__imp_StrChrW);
    wchar_t path[] = L"C:\\Windows\\numarel.txt";
    const std::vector<std::function<bool()>> calls = {
        [&] { return StrChrW(path, L'n') == path + 5; },
        [&] { return StrRChrW(path, nullptr, L'\\') == path + 10; },
        [&] { return StrStrW(path, L"numarel") == path + 11; },
        [&] { return StrStrIW(path, L"WINDOWS") == path + 3; },
        [&] { return StrCmpW(L"a", L"b") < 0; },
        [&] { return StrCmpIW(L"A", L"a") == 0; },
        [&] { return StrCmpNW(L"abc", L"abd", 2) == 0; },
        [&] { return StrCmpNIW(L"ABC", L"abd", 2) == 0; },
        [&] { return StrSpnW(L"1234x", L"0123456789") == 4; },
        [&] { return StrCSpnW(L"abc4", L"0123456789") == 3; },
        [&] { return StrPBrkW(path, L".") == path + 18; },
        [&] { return StrToIntW(L"2100") == 2100; },
        [&] { return PathFindExtensionW(path) == path + 18; },
        [&] { return PathFindFileNameW(path) == path + 11; },
        [&] { return !PathIsRelativeW(path); },
        [&] { return PathIsRootW(L"C:\\"); },
        [&] { return !PathIsUNCW(path); },
        [&] { return PathGetDriveNumberW(path) == 2; },
        [&] { return PathSkipRootW(path) == path + 3; },
        [&] { return !PathIsURLW(path); },
    };
    // All at once: each thread waits at the start for the others.
    std::atomic<std::size_t> waiting{0};
    std::atomic<std::size_t> answered{0};
    std::vector<std::thread> threads;
    for (const auto &call : calls) {
        threads.emplace_back([&] {
            waiting.fetch_add(1);
            while (waiting.load() < calls.size()) { }
            if (call())
                answered.fetch_add(1);
        });
    }
    for (auto &thread : threads)
        thread.join();
    if (answered.load() != calls.size()) {
        std::fprintf(stderr, "%zu of %zu calls answered as the functions do\n", answered.load(),
                     calls.size());
        return 1;
    }
    if (protection(&__imp_StrChrW) != before) {
        std::fprintf(stderr, "the import table's protection was %#lx, and is %#lx\n",
                     static_cast<unsigned long>(before),
                     static_cast<unsigned long>(protection(&__imp_StrChrW)));
        return 1;
    }
    return 0;
}
