/*
 * Turns a configured sound name into a path and passes it to the output; an empty name plays
 * nothing.
 */
#include "app/csndmgr.h"

#include "app/paths.h"
#include "app/sound_output.h"

namespace sl {

std::string CSndMgr::Resolve(const std::string& file) const {
    if (file.empty() || HasDirectory(file)) return file;
    return programDir_ + file;
}

void CSndMgr::Play(const std::string& file) {
    std::string path = Resolve(file);
    if (!path.empty()) output_.Play(path);
}

}  // namespace sl
