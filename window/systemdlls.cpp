// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// Where numarel.exe's DLLs come from on Windows: its system folder only.
//
// Windows looks for a DLL that a program names without a path in the program's
// own folder first, for every DLL that is not one of its KnownDLLs; a DLL left
// beside numarel.exe (in Downloads, where a browser drops files unasked) would
// run as the program. So the program's first act, before the C runtime's own
// start, is to tell Windows to load DLLs from its system folder only, for its
// own loads and for those of the DLLs it uses. The DLLs that it imports and
// that are not KnownDLLs are not loaded as it starts but when first called
// (delay-loaded, see cmake/delay-load.cmake), from the system folder by name.

#include <windows.h>

#include <delayimp.h>

#include <cstddef>

extern "C" int WinMainCRTStartup();
extern "C" IMAGE_DOS_HEADER __ImageBase;

extern "C" int numarelStart()
{
    // Every Windows the program runs on has it: where it fails, the program
    // does not start rather than load DLLs from anywhere.
    if (!SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32))
        ExitProcess(1);
    return WinMainCRTStartup();
}

namespace {

// The import table's pages are made writable for one write at a time: two
// threads writing slots on one page (UI Automation calls the program on COM's
// threads) could otherwise make it read-only again before the other writes,
// or leave it writable. Microsoft's helper takes a lock for the same reason.
SRWLOCK importTable = SRWLOCK_INIT;

template<typename T> T *at(RVA offset)
{
    return reinterpret_cast<T *>(reinterpret_cast<char *>(&__ImageBase) + offset);
}

// As MinGW-w64's and Microsoft's helpers fail: a DLL or function of Windows
// that is not there ends the program with their exception.
[[noreturn]] void cannotLoad(DWORD error)
{
    RaiseException(VcppException(ERROR_SEVERITY_ERROR, error), EXCEPTION_NONCONTINUABLE, 0, nullptr);
    ExitProcess(error);
}

} // namespace

// Called by the stubs of the delay-import libraries the first time the program
// calls a function of a delay-loaded DLL, in place of MinGW-w64's own: loads
// the DLL from the system folder, whatever the search path says, and writes
// the function where the program calls it from, the import address table,
// which the loader has left read-only (MinGW-w64's helper writes it as it is,
// and faults).
extern "C" FARPROC WINAPI __delayLoadHelper2(PCImgDelayDescr descriptor, FARPROC *slot)
{
    auto *loaded = at<HMODULE>(descriptor->rvaHmod);
    HMODULE dll = *loaded;
    if (!dll) {
        dll = LoadLibraryExA(at<const char>(descriptor->rvaDLLName), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!dll)
            cannotLoad(ERROR_MOD_NOT_FOUND);
        // Another thread may have loaded it meanwhile: one reference is kept.
        if (auto *earlier = static_cast<HMODULE>(InterlockedCompareExchangePointer(
                reinterpret_cast<PVOID volatile *>(loaded), dll, nullptr))) {
            FreeLibrary(dll);
            dll = earlier;
        }
    }
    const std::ptrdiff_t index = slot - at<FARPROC>(descriptor->rvaIAT);
    const IMAGE_THUNK_DATA &name = at<IMAGE_THUNK_DATA>(descriptor->rvaINT)[index];
    const FARPROC function = IMAGE_SNAP_BY_ORDINAL(name.u1.Ordinal)
        ? GetProcAddress(dll, MAKEINTRESOURCEA(IMAGE_ORDINAL(name.u1.Ordinal)))
        : GetProcAddress(dll, at<IMAGE_IMPORT_BY_NAME>(static_cast<RVA>(name.u1.AddressOfData))->Name);
    if (!function)
        cannotLoad(ERROR_PROC_NOT_FOUND);
    AcquireSRWLockExclusive(&importTable);
    DWORD protection;
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection)) {
        const DWORD error = GetLastError();
        ReleaseSRWLockExclusive(&importTable);
        cannotLoad(error);
    }
    *slot = function;
    VirtualProtect(slot, sizeof *slot, protection, &protection);
    ReleaseSRWLockExclusive(&importTable);
    return function;
}
