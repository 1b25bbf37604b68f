// Building, saving and loading projects of 5,000 to 50,000 entries: the
// cost per entry must stay flat (Google Benchmark fits the growth).
#include "app/cconfig.h"
#include "base/headless_ui.h"
#include "project/cdoc.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace sl;

namespace {

struct World {
    std::string dir;
    HeadlessUi ui;
    std::unique_ptr<CConfig> config;
    World() {
        std::string base = std::filesystem::temp_directory_path().string() + "/siteloom-bench-XXXXXX";
        dir = std::string(::mkdtemp(base.data())) + "/";
        config = std::make_unique<CConfig>(dir);
    }
    ~World() {
        config.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

World& world() {
    static World w;
    return w;
}

CDocEntry entry(int target, int kind, int level, const std::string& path) {
    CDocEntry e;
    e.target = static_cast<std::int16_t>(target);
    e.kind = static_cast<std::uint8_t>(kind);
    e.level = static_cast<std::uint8_t>(level);
    // The bench's paths are short: every text fits.
    (void)e.SetPath(path);
    (void)e.SetServerName(path.substr(path.find_last_of('/') + 1));
    (void)e.SetName(path);
    return e;
}

// A site of `n` order positions over three targets: documents, each with
// images of their own and one shared picture, as a refresh builds them.
void build(CDoc& doc, int n) {
    ProjectSettings s;
    s.name = "Bench";
    s.target.name = "Main";
    s.target.cgiDir = "/cgi-bin/";
    doc.NewProject(s);
    s.target.name = "Mirror";
    doc.NewTarget(s);
    s.target.name = "Archive";
    doc.NewTarget(s);
    int made = doc.OrderLength();
    for (int d = 0; made < n; ++d) {
        const int target = d % 3;
        (void)doc.Insert(
            -1,
            entry(target, kKindDocument, 1, "/site/t" + std::to_string(target) + "/page" + std::to_string(d) + ".htm"));
        (void)doc.Insert(-1, entry(target, kKindImage, 2, "/site/shared/logo.gif"));
        (void)doc.Insert(-1, entry(target, kKindImage, 2, "/site/img/pic" + std::to_string(d) + ".jpg"));
        (void)doc.Insert(-1, entry(target, kKindUrl, 2, "http://www.example.org/" + std::to_string(d)));
        made += 4;
        if (!doc.Contains(target, kKindDocument,
                          "/SITE/T" + std::to_string(target) + "/PAGE" + std::to_string(d) + ".HTM"))
            std::abort();
    }
}

void BM_Build(benchmark::State& state) {
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop variable only counts rounds
        CDoc doc(*world().config, world().ui);
        doc.Create();
        build(doc, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(doc.OrderLength());
    }
    state.SetComplexityN(state.range(0));
}

void BM_Save(benchmark::State& state) {
    CDoc doc(*world().config, world().ui);
    doc.Create();
    build(doc, static_cast<int>(state.range(0)));
    const std::string path = world().dir + "save" + std::to_string(state.range(0)) + ".prj";
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop variable only counts rounds
        // Saving through Save as keeps the model's own save path.
        world().ui.QueueChosenFile(path);
        if (!doc.SaveAs()) state.SkipWithError("save failed");
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<long>(state.iterations()) *
                            static_cast<long>(std::filesystem::file_size(path)));
}

void BM_Load(benchmark::State& state) {
    const std::string path = world().dir + "load" + std::to_string(state.range(0)) + ".prj";
    {
        CDoc doc(*world().config, world().ui);
        doc.Create();
        build(doc, static_cast<int>(state.range(0)));
        world().ui.QueueChosenFile(path);
        if (!doc.SaveAs()) state.SkipWithError("save failed");
    }
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop variable only counts rounds
        CDoc doc(*world().config, world().ui);
        doc.Create();
        if (!doc.Load(path)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(doc.OrderLength());
    }
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_Build)->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_Save)->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_Load)->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
