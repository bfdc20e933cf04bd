// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

#ifndef PROGRAM_H
#define PROGRAM_H

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

struct rusage;

// A program started for a test or a measurement. It is killed, if still running,
// when this goes.
class Program
{
public:
    enum class Output { Shown, Dropped };
    explicit Program(const std::vector<std::string> &argv, Output output = Output::Shown);
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    pid_t pid() const { return child; }
    // Its exit status if it ends within timeout (128 + the signal if one ended it);
    // usage, if given, receives its resource use, peak memory among it.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout, rusage *usage = nullptr);

private:
    pid_t child = -1;
    std::optional<int> status;
};

#endif // PROGRAM_H
