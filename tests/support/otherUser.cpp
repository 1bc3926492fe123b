// Dropping root in a child for the permission tests.
#include "tests/support/otherUser.h"

#include <grp.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs a callback in a forked child that first gives up root, carries its string back through a
// pipe, and turns any exit status of the child but 0 into an exception.
constexpr uid_t kNobody = 65534;

}  // namespace

bool becomeOrdinaryUser()
{
    if (::geteuid() != 0)
        return true;
    // The groups go first and the user id last, because after setuid the process no longer has the
    // right to change its groups.
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

std::string runAsOrdinaryUser(const std::function<std::string()>& work)
{
    int channel[2];
    if (::pipe(channel) != 0)
        throw std::runtime_error("cannot make a pipe");
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("cannot fork");
    if (child == 0) {
        ::close(channel[0]);
        if (!becomeOrdinaryUser())
            ::_exit(2);
        const std::string result = work();
        size_t done = 0;
        // One write may take only part of a long result, so the loop goes on from done.
        while (done < result.size()) {
            const ssize_t wrote = ::write(channel[1], result.data() + done, result.size() - done);
            if (wrote <= 0)
                ::_exit(3);
            done += static_cast<size_t>(wrote);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[4096];
    // Reads to the end of the pipe before waiting: a child with more to send than the pipe holds
    // would block in write while the parent blocked in waitpid.
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<size_t>(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(WIFEXITED(status) && WEXITSTATUS(status) == 2
                                     ? "cannot become the user nobody"
                                     : "the child running as an ordinary user did not finish");
    return result;
}
