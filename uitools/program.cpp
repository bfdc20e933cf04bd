// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

#include "program.h"

#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

Program::Program(const std::vector<std::string> &argv, Output output)
{
    std::vector<char *> args;
    for (const auto &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);

    child = fork();
    if (child < 0)
        throw std::runtime_error("cannot start " + argv.at(0));
    if (child == 0) {
        if (output == Output::Dropped) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execv(args[0], args.data());
        _exit(127);
    }
}

Program::~Program()
{
    if (!status) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
}

std::optional<int> Program::waitForExit(std::chrono::milliseconds timeout, rusage *usage)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!status) {
        int raw = 0;
        if (wait4(child, &raw, WNOHANG, usage) == child) {
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(10ms);
    }
    return status;
}
