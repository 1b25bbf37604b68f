/*
 * Turns sound names into paths for the output; PlayEvent looks up the configured file and then
 * goes through Play, so both follow Resolve's rule.
 */
#include "base/csndmgr.h"

#include "base/paths.h"
#include "platform/sound_output.h"

namespace sl {

std::string CSndMgr::Resolve(const std::string& file) const {
    if (file.empty() || HasDirectory(file)) return file;
    // No separator is added, so programDir_ must already end in one.
    return programDir_ + file;
}

void CSndMgr::Play(const std::string& file) {
    std::string path = Resolve(file);
    if (!path.empty()) output_.Play(path);
}

void CSndMgr::PlayEvent(SoundEventIndex event) {
    if (!settings_ || settings_->values().soundsOff) return;
    const std::string file = settings_->soundEvent(event).file.str();
    if (!file.empty()) Play(file);
}

}  // namespace sl
