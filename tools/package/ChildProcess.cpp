#include "ChildProcess.h"

#include <fcntl.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// Under the sanitizers a crash runs a callback of the fuzzer that keeps the
// input as a finding; a crash the child is there to take must not.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace package {
namespace {

constexpr unsigned kSecondsAllowed = 120;

// In the child: a fatal signal ends it at once, as it would a process without
// handlers, and nothing it prints reaches the tool's own output.
void BecomeQuietChild() {
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS})
        std::signal(signal, SIG_DFL);
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(nullptr);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        close(null);
    }
    alarm(kSecondsAllowed);
}

}  // namespace

bool SurvivesInChild(const std::function<void()>& work, std::string& why) {
    const pid_t child = fork();
    if (child < 0)
        return true;
    if (child == 0) {
        BecomeQuietChild();
        try {
            work();
        } catch (...) {
            // Not a crash: the tool meets the same failure and reports it.
        }
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return true;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        why = "reading it did not end within " + std::to_string(kSecondsAllowed) + " seconds";
    else if (WIFSIGNALED(status))
        why = "reading it stopped on signal " + std::to_string(WTERMSIG(status)) + " (" +
              strsignal(WTERMSIG(status)) + ")";
    else
        why = "reading it stopped with exit status " + std::to_string(WEXITSTATUS(status));
    return false;
}

}  // namespace package
