#include "base/side_by_side.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace sl {

void SideBySide(std::size_t n, const std::function<void(std::size_t)>& work, std::size_t perThread) {
    std::atomic<std::size_t> next{0};
    const auto share = [&] {
        for (std::size_t i = next++; i < n; i = next++) work(i);
    };
    constexpr std::size_t kMostThreads = 4;  // enough to keep a disk or the file cache busy
    const std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
    const std::size_t helpers = std::min({cores, kMostThreads, n / std::max<std::size_t>(1, perThread) + 1}) - 1;
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (std::size_t i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back(share);
        } catch (const std::system_error&) {
            break;  // the threads there are (this one at least) do the rest
        }
    }
    share();
    for (std::thread& t : threads) t.join();
}

}  // namespace sl
