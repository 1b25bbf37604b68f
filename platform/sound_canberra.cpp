// Sound playback through libcanberra: asynchronous, no fallback sound.
#include "platform/sound_output.h"

#include <canberra.h>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace sl {
namespace {

class CanberraOutput final : public SoundOutput {
public:
    CanberraOutput() {
        // Without a sound server the backend falls back to raw devices and
        // prints its failures; the program is meant to stay silent then.
        if (!soundServerPresent()) return;
        if (ca_context_create(&context_) != CA_SUCCESS) context_ = nullptr;
    }
    ~CanberraOutput() override {
        if (context_) ca_context_destroy(context_);
    }
    void Play(const std::string& file) override {
        if (!context_ || file.empty() || ::access(file.c_str(), R_OK) != 0) return;
        ca_context_play(context_, ++id_, CA_PROP_MEDIA_FILENAME, file.c_str(), nullptr);
    }

private:
    static bool soundServerPresent() {
        if (const char* server = std::getenv("PULSE_SERVER"); server && *server) return true;
        std::string runtime;
        if (const char* dir = std::getenv("XDG_RUNTIME_DIR"); dir && *dir)
            runtime = dir;
        else
            runtime = "/run/user/" + std::to_string(::getuid());
        return ::access((runtime + "/pulse/native").c_str(), F_OK) == 0 ||
            ::access((runtime + "/pipewire-0").c_str(), F_OK) == 0;
    }
    ca_context* context_ = nullptr;
    uint32_t id_ = 0;
};

}  // namespace

SoundOutput& SystemSoundOutput() {
    static CanberraOutput output;
    return output;
}

}  // namespace sl
