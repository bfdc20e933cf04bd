// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// Preloaded into the real program when it is built with AddressSanitizer: no
// library it loads is unloaded before it ends. LeakSanitizer looks for leaks
// as the process ends; memory that only an unloaded library's globals still
// point to (Mesa's driver, which Qt's Wayland plugin loads for EGL and unloads
// as the program ends) would then be reported as leaked, by code it can no
// longer name, which no suppression can match.
extern "C" int dlclose(void *)
{
    return 0;
}
