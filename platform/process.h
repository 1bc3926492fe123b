// Process services for sngtool: its own executable, private folders, running
// a child program, confined children for untrusted work, and whether stderr
// is a terminal. No POSIX type leaves this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// The program's arguments, argv[0] first, as UTF-8 (Windows hands main them
// in the ANSI code page: they are taken from the wide command line there,
// and the console is set to show UTF-8 until the program ends).
std::vector<std::string> toolArguments(int argc, char** argv);

// The file name of the program `name` on this system: "sngview.exe" on
// Windows, "sngview" elsewhere.
std::string executableFileName(const std::string& name);

// Makes a new folder only this user can enter, named `prefix` plus six
// random characters, inside `parent`; returns its path. Throws
// std::runtime_error naming the folder and the reason.
std::string makePrivateFolder(const std::string& parent, const std::string& prefix);

// Runs `program` with `arguments` (argv[1] on), waits for it and returns its
// exit status, 128 + the signal number when a signal ended it. While it runs
// this process ignores the terminal's interrupt and quit keys and passes
// termination and hang-up requests on to the child, so the child decides how
// to end and the caller can still clean up. Throws
// std::runtime_error when the program cannot be started; std::system_error,
// with the reason's code, when the system refuses to run it.
int runProgram(const std::string& program, const std::vector<std::string>& arguments);

// Holds back termination and hang-up requests and the terminal's interrupt
// and quit keys while it lives, so that setting something up that must be
// undone (a folder to fill and remove) is not cut short. runProgram, called
// meanwhile, handles them as it says and its child gets none held back. One
// that came and was not taken takes effect when this ends; so declare it
// before what must be undone, which then goes first.
class HeldInterruptions {
public:
    HeldInterruptions();
    ~HeldInterruptions();
    HeldInterruptions(const HeldInterruptions&) = delete;
    HeldInterruptions& operator=(const HeldInterruptions&) = delete;

    // Takes whatever came so far. Returns the exit status of a program that
    // one of them ended (128 + its signal number; on Windows that of Ctrl+C),
    // 0 when none came.
    int takeArrived();

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

// The address-space limit this process inherited, in bytes; 0 when there is
// none.
unsigned long long addressSpaceLimit();

// The machine's physical memory in bytes.
unsigned long long physicalMemory();

// Makes every large block go back to the system when it is freed. The C
// library otherwise raises its threshold for that after large frees and
// keeps later blocks in a heap it cannot shrink, so a program that frees big
// arrays between its steps would hold their memory to the end.
void returnLargeBlocksWhenFreed();

// The processors this process may run on: its affinity, which a user may have
// narrowed (taskset, start /affinity), not every processor of the machine.
// At least one.
unsigned usableProcessors();

// True when stderr is a terminal (a progress bar is wanted).
bool stderrIsTerminal();

// A console program started from the desktop (Explorer on Windows) runs in
// a console window made for it, which closes when it ends: what it writes
// there vanishes unread. There this hides that console, shows `text` in a
// message box titled `title` (with the error icon when `isError`), waits
// until it is closed and returns true. Elsewhere, and always on Linux, it
// shows nothing and returns false.
bool showInBoxIfConsoleCloses(const std::string& title, const std::string& text, bool isError);

// ---- Confined children ----------------------------------------------------
// Work on untrusted input (reading a downloaded model) runs in a child
// process that can read only the files its parent hands it, write only back
// to the parent, start nothing, and is stopped by CPU-time, real-time and
// address-space limits. On Linux the child is a fork under a seccomp filter;
// on Windows it is this program started again with the job's name in a
// hidden argument, with a restricted token at low integrity on a desktop of
// its own, in a job object with memory, CPU-time and process-count limits
// that is killed when the parent ends. Hence a job is a plain function
// reached by name that takes only strings, and a program that runs jobs
// calls runConfinedChild first thing in main.

// A read-only file the parent opened for the child.
class HandedFile {
public:
    explicit HandedFile(uint64_t length) : length_(length) {}
    virtual ~HandedFile() = default;
    HandedFile(const HandedFile&) = delete;
    HandedFile& operator=(const HandedFile&) = delete;

    // Reads up to `bytes` from the current position; returns how many
    // arrived, 0 at the end or on an I/O error (readError then says which).
    size_t read(void* destination, size_t bytes)
    {
        const size_t got = readAt(position_, destination, bytes);
        position_ += got;
        return got;
    }
    // Reads up to `bytes` at `offset`, the position left as it is; threads
    // may call it at once (those of a file that cannot read side by side
    // take turns).
    size_t readPiece(uint64_t offset, void* destination, size_t bytes)
    {
        if (readsSideBySide())
            return readAt(offset, destination, bytes);
        const std::lock_guard<std::mutex> turn(turns_);
        return readAt(offset, destination, bytes);
    }
    bool seek(uint64_t offset)  // false past the end
    {
        if (offset > length_)
            return false;
        position_ = offset;
        return true;
    }
    uint64_t position() const { return position_; }
    uint64_t length() const { return length_; }
    // The system's reason for the last read that failed ("Input/output
    // error"); empty while none has.
    const std::string& readError() const { return readError_; }

protected:
    void failedReading(std::string reason)
    {
        const std::lock_guard<std::mutex> hold(errorLock_);
        readError_ = std::move(reason);
    }
    // Whether readAt may run on several threads at once.
    virtual bool readsSideBySide() const { return false; }

private:
    // Reads up to `bytes` at `offset`; how many arrived, short only at the
    // end or on an I/O error, which it tells failedReading.
    virtual size_t readAt(uint64_t offset, void* destination, size_t bytes) = 0;

    uint64_t length_;
    uint64_t position_ = 0;
    std::string readError_;
    std::mutex turns_, errorLock_;
};

// The child's end of its link to the parent. Every call fails by ending the
// child when the parent has gone.
class ParentLink {
public:
    // Asks the parent to open `path` for reading. Null when the parent
    // refuses: outside the job's folder, missing, or not a regular file.
    virtual std::unique_ptr<HandedFile> open(const std::string& path) = 0;
    // Hands bytes back; the parent takes them in order.
    virtual void send(const void* bytes, size_t count) = 0;
    // Tells the parent how far the work is, 0 to 1.
    virtual void progress(double fraction) = 0;

protected:
    ~ParentLink() = default;
};

// The parent's end: the bytes the child hands back, in order.
class ChildLink {
public:
    // Fills `destination` with the next `count` bytes. When the child ends
    // before sending them this throws an exception of the platform's own,
    // which must be left to pass to runConfined.
    virtual void receive(void* destination, size_t count) = 0;

protected:
    ~ChildLink() = default;
};

struct ChildJob {
    const char* name;  // also the child process's name
    void (*run)(const std::vector<std::string>& arguments, ParentLink& parent);
};

struct ChildLimits {
    // CPU time: a base plus so much for every byte of the files handed to
    // the child, so the budget follows what it actually reads.
    double cpuSeconds = 1;
    double cpuSecondsPerByte = 0;
    // Real time: twice the CPU budget plus this, for a busy machine; it
    // stops a child that waits instead of working.
    double realTimeSlack = 10;
    // Address space in bytes; 0 for none of its own (an inherited one still
    // applies). Not applied in a build with AddressSanitizer.
    unsigned long long addressSpace = 0;
    // The child may have files opened in this folder and below it, links
    // inside it not leading out,
    std::string folder;
    // and this one file by this very name wherever it leads: the one the
    // user named (a link to a model kept elsewhere).
    std::string namedFile;
    // The job's own rule on any other file: asked first, with the path as
    // the child gave it, and false refuses the file whatever the folder rule
    // would say. None: the folder rule alone.
    std::function<bool(const std::string& path)> mayOpen;
};

enum class ChildEnding {
    handedBack,     // the receiver took all it wanted
    crashed,        // a signal ended it (cause: its name, "SIGSEGV")
    forbiddenCall,  // it made a system call its sandbox forbids
    outOfTime,      // stopped by the CPU-time budget or the real-time bound (seconds)
    gaveUp,         // it exited before handing everything back (cause: "status N")
    outOfMemory,    // it was stopped by, or died of, its address-space cap
};

struct ChildOutcome {
    ChildEnding ending = ChildEnding::handedBack;
    std::string cause;
    double seconds = 0;  // the limit that stopped it
};

// Runs `job` with `arguments` in a confined child and `receive` here, on
// what it hands back; `progress` gets the child's progress reports. When the
// child ends early, `receive` is abandoned and the outcome says why. The
// child never outlives the call, nor this process. Call it before starting
// threads. An exception from `receive` of its own passes through after the
// child is ended. Throws std::runtime_error when no child can be started.
ChildOutcome runConfined(const ChildJob& job, const std::vector<std::string>& arguments, const ChildLimits& limits,
                         const std::function<void(ChildLink&)>& receive,
                         const std::function<void(double)>& progress);

// The hidden mode of a program that runs jobs in confined children, for main
// to call before anything else. Returns -1 when `arguments` (argv[0] first)
// do not start a child, as always on Linux, whose children are forks.
// Otherwise runs the job they name from `jobs` as a child and returns its
// exit status; 2, with nothing run, when they name no job in `jobs` or this
// process was not started by runConfined (no link to a parent), so that
// typing the hidden argument cannot run a job outside its limits.
int runConfinedChild(const std::vector<std::string>& arguments, const std::vector<ChildJob>& jobs);

}  // namespace platform
