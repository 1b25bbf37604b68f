// Thumbnails per second over a pool of large JPEGs (1600 x 1200) and GIFs,
// side by side with vipsthumbnail and ImageMagick's -thumbnail for the same
// box, all in one run. Usage: thumb_bench [POOL_DIR] [ROUNDS] [--only-ours]
// (--only-ours makes the pool and times our thumbnails only, for scripts
// that time the peers themselves.)
#include "base/paths.h"
#include "project/cthumb.h"
#include "project/thumb_cache.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program; run() hands it on so that children inherit our
// environment.
extern char** environ;

using namespace sl;
namespace fs = std::filesystem;

namespace {

// The labels of the peers in main spell 82x82 out as text, so a new value here needs new labels
// there.
constexpr int kBox = 82;

// Starts a program found through PATH, discards its output and waits for it. True only when it
// started and exited normally with status 0; death by a signal counts as failure.
bool run(std::vector<std::string> args) {
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must stay unchanged until the spawn.
    // That is why args is taken by value: argv needs writable characters.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// "command" is built into the shell, so the question goes through sh, whose exit status gives the
// answer.
bool available(const char* program) { return run({"sh", "-c", std::string("command -v ") + program}); }

// Makes only the pictures that are not there yet, so later runs reuse the pool. A failed
// conversion is not noticed here; main checks that each file exists.
std::vector<std::string> makePool(const std::string& dir) {
    fs::create_directories(dir);
    std::vector<std::string> files;
    for (int i = 0; i < 8; ++i) {
        std::string jpg = dir + "photo" + std::to_string(i) + ".jpg";
        if (!FileExists(jpg))
            run({"convert", "-size", "1600x1200", "-seed", std::to_string(i + 1), "plasma:", "-blur", "0x1", "-quality",
                 "88", jpg});
        files.push_back(jpg);
    }
    for (int i = 0; i < 4; ++i) {
        std::string gif = dir + "drawing" + std::to_string(i) + ".gif";
        // Drawing i is made from photo i, so the photos have to come first.
        if (!FileExists(gif)) run({"convert", files[static_cast<std::size_t>(i)], "-colors", "256", gif});
        files.push_back(gif);
    }
    return files;
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
    // File names are appended directly to the pool path, hence the closing slash.
    const std::string pool =
        argc > 1 ? std::string(argv[1]) + "/" : fs::temp_directory_path().string() + "/siteloom-thumb-pool/";
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    // The flag is looked for in third place only, after the pool and the rounds.
    const bool onlyOurs = argc > 3 && std::string(argv[3]) == "--only-ours";
    const auto files = makePool(pool);
    for (const auto& f : files)
        if (!FileExists(f)) {
            std::fprintf(stderr, "thumb_bench: could not make %s (is ImageMagick installed?)\n", f.c_str());
            return 1;
        }
    // Twelve pictures in 3 rounds, for example, make 36 thumbnails.
    const int count = static_cast<int>(files.size()) * rounds;
    const std::string out = pool + "out/";
    fs::create_directories(out);

    // Ours: each round starts from an empty cache, so every thumbnail is made and written.
    auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r) {
        ::unlink((pool + kThumbCacheName).c_str());
        // The writer lives for one round, so its destruction also falls within the measured time.
        ThumbCacheWriter writer(pool + kThumbCacheName);
        for (const auto& f : files)
            if (!CThumb(f).Make(kBox, kBox, writer)) return 1;
    }
    const double ours = seconds(start);
    std::printf("Thumbnails of %zu pictures (8 JPEG 1600x1200, 4 GIF 1600x1200), box %d, %d rounds\n\n", files.size(),
                kBox, rounds);
    std::printf("%-44s %8.1f thumbnails/s\n", "siteloom (CThumb::Make, cache written)", count / ours);
    if (onlyOurs) return 0;

    const std::string box = std::to_string(kBox) + "x" + std::to_string(kBox);
    struct Peer {
        const char* name;
        const char* program;
        std::vector<std::string> args;
    };
    std::vector<Peer> peers;
    {
        // The program's name comes twice: once for the availability check, once as args[0], which
        // run() both looks up and passes on. vipsthumbnail replaces %s with the base name of each
        // input.
        Peer vips{"vipsthumbnail -s 82x82 (one process)",
                  "vipsthumbnail",
                  {"vipsthumbnail", "-s", box, "-o", out + "%s.png"}};
        Peer im{"ImageMagick -thumbnail 82x82 (one process)",
                "mogrify",
                {"mogrify", "-path", out, "-format", "png", "-thumbnail", box}};
        // All files go into one command, so a peer pays for its start once a round and not once a
        // picture.
        for (const auto& f : files) vips.args.push_back(f), im.args.push_back(f);
        peers.push_back(vips);
        peers.push_back(im);
    }
    for (const Peer& p : peers) {
        // Asked before the clock starts, so the extra shell is not counted against the peer.
        if (!available(p.program)) {
            std::printf("%-44s not installed\n", p.name);
            continue;
        }
        start = std::chrono::steady_clock::now();
        bool ok = true;
        for (int r = 0; r < rounds && ok; ++r) ok = run(p.args);
        const double t = seconds(start);
        if (!ok) {
            std::printf("%-44s failed\n", p.name);
            continue;
        }
        // Both sides made the same number of thumbnails, so the ratio of times is the ratio of
        // speeds: 6 s against our 2 s prints 3.00x.
        std::printf("%-44s %8.1f thumbnails/s   siteloom is %.2fx as fast\n", p.name, count / t, t / ours);
    }
    return 0;
}
