// CSndMgr: plays a sound file, or the sound configured for an event.
#pragma once

#include "base/settings.h"

#include <string>

namespace sl {

class SoundOutput;

class CSndMgr {
public:
    // `settings` gives the event sounds and the "sounds off" switch; without
    // it only PlayEvent stays silent.
    CSndMgr(std::string programDirectory, SoundOutput& output, const Settings* settings = nullptr)
        : programDir_(std::move(programDirectory)), output_(output), settings_(settings) {}
    // A bare file name is taken from the program directory.
    void Play(const std::string& file);
    // The sound configured for `event`, unless sounds are off or none is set.
    void PlayEvent(SoundEventIndex event);
    [[nodiscard]] std::string Resolve(const std::string& file) const;

private:
    std::string programDir_;
    SoundOutput& output_;
    const Settings* settings_;
};

}  // namespace sl
