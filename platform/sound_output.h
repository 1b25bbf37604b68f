// Asynchronous playback of a sound file; silently nothing when it cannot play.
#pragma once

#include <string>

namespace sl {

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual void Play(const std::string& file) = 0;
};

// The platform's player (libcanberra); never null.
SoundOutput& SystemSoundOutput();

}  // namespace sl
