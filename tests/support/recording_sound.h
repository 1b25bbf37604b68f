#pragma once

#include "platform/sound_output.h"

#include <string>
#include <vector>

namespace sl::test {

// Records the files it was asked to play.
class RecordingSound : public SoundOutput {
public:
    void Play(const std::string& file) override { played.push_back(file); }
    std::vector<std::string> played;
};

}  // namespace sl::test
