// The progress bar of long conversions.
#include "tools/sngtool/shared/progressBar.h"

#include <algorithm>
#include <cstdio>

#include "tools/sngtool/shared/printableText.h"

namespace {
// The literal in update() holds 30 # signs, so a wider bar needs a longer literal too.
constexpr int kBarWidth = 30;
constexpr size_t kMostLabelBytes = 80;
}

// The label names the model, whose file name can hold anything.
ProgressBar::ProgressBar(std::string label, bool shown) : label_(printableMiddle(label, kMostLabelBytes)), shown_(shown)
{
}

ProgressBar::ProgressBar(std::function<void(double)> forward) : shown_(false), forward_(std::move(forward)) {}

// Clears the line when an exception skips an explicit finish(); after one, this second call does
// nothing.
ProgressBar::~ProgressBar()
{
    finish();
}

void ProgressBar::update(double fraction)
{
    if (forward_)
        forward_(fraction);
    if (!shown_)
        return;
    const int percent = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100);
    // Redraws only on a new whole percent; starting from -1 lets 0% be drawn.
    if (percent <= drawnPercent_)
        return;
    drawnPercent_ = percent;
    // Rounds down: 50% fills 15 of 30 cells, and the padding keeps the width constant.
    const int filled = percent * kBarWidth / 100;
    std::fprintf(stderr, "\r%s [%.*s%*s] %3d%%", label_.c_str(), filled,
                 "##############################", kBarWidth - filled, "", percent);
    std::fflush(stderr);
}

void ProgressBar::finish()
{
    if (!shown_ || drawnPercent_ < 0)
        return;
    // The 8 covers " [", "] " and the four characters of "100%".
    std::fprintf(stderr, "\r%*s\r", static_cast<int>(label_.size()) + kBarWidth + 8, "");
    std::fflush(stderr);
    drawnPercent_ = -1;
    shown_ = false;
}
