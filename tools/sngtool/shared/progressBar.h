// A one-line progress bar on stderr, shown only when stderr is a terminal and
// the job is large enough to be worth watching.
#pragma once

#include <functional>
#include <string>

class ProgressBar {
public:
    ProgressBar(std::string label, bool shown);
    // A bar drawn elsewhere (by the parent of a child process): every update
    // is passed to `forward`.
    explicit ProgressBar(std::function<void(double)> forward);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // Moves the bar to `fraction` (0 to 1); it never moves back.
    void update(double fraction);
    // Clears the bar's line, so that messages after it start on a clean line.
    void finish();

private:
    std::string label_;
    bool shown_;
    std::function<void(double)> forward_;
    int drawnPercent_ = -1;
};
