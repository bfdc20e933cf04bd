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
//
// Given "after a failure", a first call whose slot cannot be made writable
// fails as the helper fails (with its exception, which ends that thread here,
// as something that catches it would go on): a later first call must still
// answer, not wait for ever on a lock the failed one kept.

#include <windows.h>

#include <delayimp.h>
#include <shlwapi.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string_view>
#include <thread>
#include <vector>

// A slot of the table, as the delay-import library names it.
extern "C" void *__imp_StrChrW;
extern "C" IMAGE_DOS_HEADER __ImageBase;
// The program's own helper (systemdlls.cpp), which MinGW-w64's delayimp.h does not declare.
extern "C" FARPROC WINAPI __delayLoadHelper2(PCImgDelayDescr descriptor, FARPROC *slot);

namespace {

DWORD protection(const void *at)
{
    MEMORY_BASIC_INFORMATION page{};
    VirtualQuery(at, &page, sizeof page);
    return page.Protect;
}

} // namespace

namespace {

RVA rva(const void *at)
{
    return static_cast<RVA>(reinterpret_cast<const char *>(at) -
                            reinterpret_cast<const char *>(&__ImageBase));
}

// A delay-import of StrChrW whose slot lies in memory reserved but never
// committed, which no protection can be given: the helper finds the DLL and
// the function, then fails to write the slot.
HMODULE failingModule = nullptr;
const struct {
    WORD hint = 0;
    char name[8] = "StrChrW";
} failingName;
IMAGE_THUNK_DATA failingNames[2];

int afterAFailure()
{
    auto *wanted = reinterpret_cast<char *>(&__ImageBase) + 0x10000000;
    FARPROC *slot = nullptr;
    for (int tries = 0; !slot && tries < 64; ++tries, wanted += 0x1000000)
        slot = static_cast<FARPROC *>(VirtualAlloc(wanted, 4096, MEM_RESERVE, PAGE_NOACCESS));
    if (!slot) {
        std::fprintf(stderr, "no memory to reserve within reach of the program's RVAs\n");
        return 1;
    }
    failingNames[0].u1.AddressOfData = rva(&failingName);
    static ImgDelayDescr failing{};
    failing.grAttrs = dlattrRva;
    failing.rvaDLLName = rva("shlwapi.dll");
    failing.rvaHmod = rva(&failingModule);
    failing.rvaIAT = rva(slot);
    failing.rvaINT = rva(failingNames);

    // The helper's failure, an exception, ends the thread it was raised on.
    AddVectoredExceptionHandler(1, [](EXCEPTION_POINTERS *exception) -> LONG {
        if ((exception->ExceptionRecord->ExceptionCode & 0x0FFF0000) == (FACILITY_VISUALCPP << 16))
            ExitThread(2);
        return EXCEPTION_CONTINUE_SEARCH;
    });
    std::thread([&] { __delayLoadHelper2(&failing, slot); }).join();

    // A first call of another function of the DLL, which takes the same lock.
    HANDLE later = CreateThread(
        nullptr, 0, [](void *) -> DWORD { return StrCmpNIW(L"ABC", L"abd", 2) == 0 ? 0 : 1; }, nullptr, 0,
        nullptr);
    if (WaitForSingleObject(later, 30000) != WAIT_OBJECT_0) {
        std::fprintf(stderr, "a first call after the failed one waits for ever: the lock was kept\n");
        return 1;
    }
    DWORD answered = 1;
    GetExitCodeThread(later, &answered);
    return static_cast<int>(answered);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::string_view(argv[1]) == "after a failure")
        return afterAFailure();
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
