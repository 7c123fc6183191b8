/*
 * Runs other programs through posix_spawnp, either waiting for the end and gathering what they
 * print, or leaving them to go on alone. Both ways start the child in spawn and collect its exit
 * in waitFor, on the caller's thread for run and on a detached one for start.
 */
#include "Desktop/ExternalProgram.h"

#include "Foundation/Log.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace Desktop::ExternalProgram {

namespace {

// The pointers lead into the strings of `arguments`, so that vector must outlive the result
// unchanged. The null pointer ends the list, as exec needs.
std::vector<char*> argv(const std::vector<std::string>& arguments) {
    std::vector<char*> out;
    for (const auto& a : arguments)
        out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

// Spawns with standard input from /dev/null and standard output to `outFd` (or /dev/null).
std::optional<pid_t> spawn(const std::vector<std::string>& arguments, int outFd) {
    if (arguments.empty())
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (outFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    auto args = argv(arguments);
    const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        Foundation::NSLog("Could not start " + arguments[0]);
        return std::nullopt;
    }
    return pid;
}

int waitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    // An exit with code 3 gives 3; an end by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

std::optional<Result> run(const std::vector<std::string>& arguments) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return std::nullopt;
    auto pid = spawn(arguments, fds[1]);
    // The read below meets the end of the output only when no write end is open, so this process's
    // own must go first.
    close(fds[1]);
    if (!pid) {
        close(fds[0]);
        return std::nullopt;
    }
    Result result;
    char chunk[4096];
    for (;;) {
        const ssize_t got = read(fds[0], chunk, sizeof chunk);
        if (got > 0)
            result.output.append(chunk, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    close(fds[0]);
    // Waited for only after the output is drained: a child blocked on a full pipe would never
    // exit.
    result.status = waitFor(*pid);
    return result;
}

bool start(const std::vector<std::string>& arguments) {
    auto pid = spawn(arguments, -1);
    if (!pid)
        return false;
    // A small thread of its own reaps the program whenever it ends, so no zombie remains.
    std::thread([p = *pid] { waitFor(p); }).detach();
    return true;
}

} // namespace Desktop::ExternalProgram
