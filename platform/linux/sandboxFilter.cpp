// The system calls a confined child may make: reading what it was handed,
// answering its parent, memory and threads. Opening, writing files, mapping code,
// starting programs and signalling other processes all end it.
#include "platform/linux/sandboxFilter.h"
#include "platform/linux/sanitizerBuild.h"

#include <cerrno>
#include <csignal>
#include <sched.h>
#include <cstring>
#include <initializer_list>
#include <seccomp.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

namespace {

// A condition on argument `index` of a call (libseccomp's SCMP_A macros,
// spelled out so that every field is set).
scmp_arg_cmp argument(unsigned index, scmp_compare compare, uint64_t value, uint64_t mask = 0)
{
    return compare == SCMP_CMP_MASKED_EQ ? scmp_arg_cmp{index, compare, mask, value}
                                         : scmp_arg_cmp{index, compare, value, 0};
}

class Filter {
public:
    Filter() : context_(seccomp_init(SCMP_ACT_KILL_PROCESS)) {}
    ~Filter()
    {
        if (context_ != nullptr)
            seccomp_release(context_);
    }
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    explicit operator bool() const { return context_ != nullptr && failed_ == 0; }

    void allow(std::initializer_list<int> calls)
    {
        for (int call : calls)
            add(seccomp_rule_add(context_, SCMP_ACT_ALLOW, call, 0));
    }
    void allowIf(int call, scmp_arg_cmp condition) { add(seccomp_rule_add(context_, SCMP_ACT_ALLOW, call, 1, condition)); }
    // The call fails with `error` instead of ending the process.
    void answer(int call, int error) { add(seccomp_rule_add(context_, SCMP_ACT_ERRNO(unsigned(error)), call, 0)); }

    int load() { return seccomp_load(context_); }
    int failure() const { return failed_; }

private:
    void add(int result)
    {
        if (result != 0 && failed_ == 0)
            failed_ = result;
    }

    scmp_filter_ctx context_;
    int failed_ = 0;
};

}  // namespace

bool enterSandbox(int link, std::string& reason)
{
    Filter filter;
    // Reading: the files the parent handed over and the link.
    filter.allow({SCMP_SYS(read), SCMP_SYS(pread64), SCMP_SYS(readv), SCMP_SYS(close)});
    // Writing: back to the parent, and the null device glibc's fatal
    // messages go to.
    for (const int descriptor : {link, STDOUT_FILENO, STDERR_FILENO}) {
        filter.allowIf(SCMP_SYS(write), argument(0, SCMP_CMP_EQ, unsigned(descriptor)));
        filter.allowIf(SCMP_SYS(writev), argument(0, SCMP_CMP_EQ, unsigned(descriptor)));
    }
#if defined(SNGVIEW_ADDRESS_SANITIZER)
    // A sanitizer build's checks probe memory by writing it into a pipe of
    // their own, its exit takes down its signal stack, and it asks where a
    // new thread may run.
    filter.allow({SCMP_SYS(pipe2), SCMP_SYS(write), SCMP_SYS(sigaltstack), SCMP_SYS(sched_getaffinity)});
#endif
    filter.allowIf(SCMP_SYS(sendmsg), argument(0, SCMP_CMP_EQ, unsigned(link)));
    filter.allowIf(SCMP_SYS(recvmsg), argument(0, SCMP_CMP_EQ, unsigned(link)));
    // Memory, never executable: injected code stays data.
    filter.allow({SCMP_SYS(brk), SCMP_SYS(munmap), SCMP_SYS(mremap), SCMP_SYS(madvise)});
    filter.allowIf(SCMP_SYS(mmap), argument(2, SCMP_CMP_MASKED_EQ, 0, PROT_EXEC));
    filter.allowIf(SCMP_SYS(mprotect), argument(2, SCMP_CMP_MASKED_EQ, 0, PROT_EXEC));
    // Threads, for readers that use every core: a thread shares this
    // process, its limits and this filter, so it can do nothing the process
    // could not. A clone without CLONE_THREAD (fork, vfork, a new process
    // under any name) ends the child. clone3 passes its flags in memory the
    // filter cannot read, so it is answered "not implemented" and the C
    // library falls back to clone.
    filter.allowIf(SCMP_SYS(clone), argument(0, SCMP_CMP_MASKED_EQ, CLONE_THREAD | CLONE_VM, CLONE_THREAD | CLONE_VM));
    filter.answer(SCMP_SYS(clone3), ENOSYS);
    // A new thread registers its robust futex list and its
    // restartable-sequence area, and the first one sets the handler of the C
    // library's own signal for changing ids across threads (__SIGRTMIN + 1),
    // which no limit depends on.
    filter.allow({SCMP_SYS(set_robust_list), SCMP_SYS(rseq)});
    filter.allowIf(SCMP_SYS(rt_sigaction), argument(0, SCMP_CMP_EQ, unsigned(__SIGRTMIN + 1)));
    // Locks, clocks, and ending: exit, or abort() raising a signal at itself.
    filter.allow({SCMP_SYS(futex), SCMP_SYS(clock_gettime), SCMP_SYS(gettimeofday), SCMP_SYS(getrandom),
                  SCMP_SYS(sched_yield), SCMP_SYS(exit), SCMP_SYS(exit_group), SCMP_SYS(rt_sigreturn),
                  SCMP_SYS(rt_sigprocmask), SCMP_SYS(getpid), SCMP_SYS(gettid)});
    // abort() resets its own signal's action; no other handler may change, so
    // the CPU-time signal cannot be ignored.
    filter.allowIf(SCMP_SYS(rt_sigaction), argument(0, SCMP_CMP_EQ, unsigned(SIGABRT)));
    filter.allowIf(SCMP_SYS(tgkill), argument(0, SCMP_CMP_EQ, unsigned(::getpid())));
    if (!filter) {
        reason = std::string("cannot build the system-call filter: ") + std::strerror(-filter.failure());
        return false;
    }
    if (const int result = filter.load(); result != 0) {
        reason = std::string("cannot install the system-call filter: ") + std::strerror(-result);
        return false;
    }
    return true;
}

}  // namespace platform
