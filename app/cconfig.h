// CConfig: the settings as stored in "siteloom.cfg" in the program
// directory, loaded once and written back whole at shutdown and when the
// preferences are confirmed.
#pragma once

#include "base/settings.h"

#include <string>

namespace sl {

inline constexpr const char* kConfigFileName = "siteloom.cfg";

class CConfig : public Settings {
public:
    // Computes the program directory, notes the first run and loads every key.
    CConfig();
    explicit CConfig(const std::string& programDirectory);
    // Writes the configuration back.
    ~CConfig() override;

    // Writes every key in the save order, atomically, mode 0600. Returns 1 on success.
    int Save();
    void Load();

    std::string configPath() const { return programDir_ + kConfigFileName; }
    bool firstRun() const { return firstRun_; }
    const char* productName() const { return "Quillmore Siteloom"; }

private:
    void init();
    bool firstRun_ = false;
    bool saveOnDestroy_ = true;
};

}  // namespace sl
