// CSndMgr: plays the sound of a configured event.
#pragma once

#include <string>

namespace sl {

class SoundOutput;

class CSndMgr {
public:
    CSndMgr(std::string programDirectory, SoundOutput& output)
        : programDir_(std::move(programDirectory)), output_(output) {}
    // A bare file name is taken from the program directory.
    void Play(const std::string& file);
    std::string Resolve(const std::string& file) const;

private:
    std::string programDir_;
    SoundOutput& output_;
};

}  // namespace sl
