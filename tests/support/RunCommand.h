#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace Testing {

struct CommandResult {
    int code = -1;       // the exit code; -1 when the command could not start or was killed
    std::string output;  // what it printed, as the command's own redirections leave it
};

// Runs `command` through the shell and collects its standard output.
inline CommandResult RunCommand(const std::string& command) {
    CommandResult r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.output.append(buf, n);
    const int status = ::pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace Testing
