#pragma once
// SIGINT (Ctrl+C) and SIGTERM for the commands that run until told to
// stop (serve, record): while a StopSignals lives, either signal calls
// onStop from the event loop, so what runs is ended by its owner (the
// server closed, the recording's file finished) instead of the process
// dying mid-write. The old handling comes back when it goes.

#include <QSocketNotifier>
#include <functional>
#include <memory>

class StopSignals {
public:
    explicit StopSignals(std::function<void()> onStop);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    bool ok() const { return notifier_ != nullptr; }

private:
    std::unique_ptr<QSocketNotifier> notifier_;
};
