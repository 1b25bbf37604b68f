// The configuration store "siteloom.cfg": loading any file gives usable
// values, the save that follows writes a store that loads back to the same
// bytes, and the keyed store's own readers and rewrite survive it too.
#include "fuzz_input.h"
#include "app/cconfig.h"
#include "base/cini.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<char> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void useValues(sl::CConfig& config) {
    // Everything the program reads straight after loading.
    if (config.toolCount() < sl::kDefaultTools || config.ftpSetupCount() < 1 || config.telnetSetupCount() < 1)
        std::abort();
    for (int i = 0; i < config.toolCount(); ++i) {
        const sl::ToolRecord& t = config.tool(i);
        (void)t.name.str();
        (void)t.path.str();
        (void)t.commandTemplate.str();
    }
    for (int i = 0; i < sl::kRecentProjects; ++i) (void)config.recent(i);
    for (int i = 0; i < sl::kSoundEvents; ++i) (void)config.soundEvent(i).file.str();
    for (int i = 0; i < config.ftpSetupCount(); ++i) (void)config.ftpSetup(i).host.str();
    for (int i = 0; i < config.telnetSetupCount(); ++i) (void)config.telnetSetup(i).host.str();
    sl::WindowLayout layout;
    for (int i = 0; i < sl::kDefaultTools; ++i) (void)config.GetLayout(i, layout);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256 * 1024) return 0;
    const std::string& dir = sl::fuzz::WorkDirectory();
    const std::string path = sl::fuzz::WriteInput(sl::kConfigFileName, data, size);
    {
        sl::CConfig config(dir);
        useValues(config);
    }  // saves
    const std::vector<char> saved = bytesOf(path);
    {
        sl::CConfig config(dir);
        useValues(config);
    }
    if (bytesOf(path) != saved) std::abort();  // a saved store loads back to itself

    // The store itself: look-ups of present and absent keys, then a rewrite
    // that copies every other record of the damaged file.
    sl::fuzz::WriteInput(sl::kConfigFileName, data, size);
    sl::CIni ini;
    ini.Create(path);
    char value[300];
    for (const char* key : {"000", "010", "033", "041", "", "zz"})
        for (std::size_t want : {std::size_t(0), std::size_t(2), sizeof value}) (void)ini.Read(key, value, want);
    std::int16_t level = 2;
    if (!ini.Replace("010", &level, sizeof level)) std::abort();  // the work directory takes the new store
    std::int16_t back = 0;
    if (!ini.Read("010", &back, sizeof back) || back != level) std::abort();
    if (!ini.Destroy()) std::abort();
    return 0;
}
