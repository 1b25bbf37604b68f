// Sound playback through libcanberra: asynchronous, no fallback sound.
#include "app/sound_output.h"

#include <canberra.h>
#include <unistd.h>

namespace sl {
namespace {

class CanberraOutput final : public SoundOutput {
public:
    CanberraOutput() {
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
    ca_context* context_ = nullptr;
    uint32_t id_ = 0;
};

}  // namespace

SoundOutput& SystemSoundOutput() {
    static CanberraOutput output;
    return output;
}

}  // namespace sl
