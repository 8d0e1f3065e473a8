#pragma once
// How far a long piece of work has come: done of total items (records,
// lines, points). Loops call it every so many items and once more with
// done == total when they get through; an empty hook is never called.

#include <functional>

using ProgressHook = std::function<void(int done, int total)>;

namespace progress {

// Items between two reports of a file loop.
inline constexpr int Every = 250;

// Reports every Every items and at the last one.
inline void report(const ProgressHook& hook, int done, int total) {
    if (hook && (done % Every == 0 || done == total)) hook(done, total);
}

}  // namespace progress
