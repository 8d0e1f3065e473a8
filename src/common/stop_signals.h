#pragma once
// SIGINT (Ctrl+C) and SIGTERM for what runs until told to stop (the
// command line's serve and record, the desktop program): while a
// StopSignals lives, either signal calls onStop from the event loop, so
// what runs is ended by its owner (the server closed, the recording's file
// finished) instead of the process dying mid-write. The old handling comes
// back when it goes. One at a time.

#include <QSocketNotifier>
#include <functional>
#include <memory>

class StopSignals {
public:
    // onStop gets the signal's number (SIGINT or SIGTERM).
    explicit StopSignals(std::function<void(int signal)> onStop);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    bool ok() const { return notifier_ != nullptr; }

private:
    std::unique_ptr<QSocketNotifier> notifier_;
};
