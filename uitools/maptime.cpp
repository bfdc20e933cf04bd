// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// Starts a program again and again and reports how long its first window takes
// to map, and the program's peak memory. Run on an otherwise idle X server.
//
//     maptime RUNS PROGRAM [ARGS...]

#include "xsession.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

int main(int argc, char **argv)
{
    if (argc < 3 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: %s RUNS PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const std::vector<std::string> command(argv + 2, argv + argc);

    std::vector<double> millis;
    long peakKiB = 0;
    for (int run = 0; run < runs; ++run) {
        XSession x;
        const auto start = std::chrono::steady_clock::now();
        const XWindow window = x.launch(command, Program::Output::Dropped);
        const auto mapped = std::chrono::steady_clock::now();
        if (!window) {
            std::fprintf(stderr, "%s mapped no window\n", command[0].c_str());
            return 1;
        }
        millis.push_back(std::chrono::duration<double, std::milli>(mapped - start).count());

        // Let it settle as a user would see it, then close it as the window system does.
        std::this_thread::sleep_for(300ms);
        x.requestClose(window);
        rusage usage{};
        if (!x.program().waitForExit(2s, &usage)) {
            kill(x.program().pid(), SIGTERM);
            x.program().waitForExit(2s, &usage);
        }
        peakKiB = std::max(peakKiB, usage.ru_maxrss);
    }

    std::sort(millis.begin(), millis.end());
    std::printf("%s: %d runs, map time median %.1f ms (min %.1f, max %.1f), peak RSS %.1f MiB\n",
                command[0].c_str(), runs, millis[millis.size() / 2], millis.front(), millis.back(),
                static_cast<double>(peakKiB) / 1024);
    return 0;
}
