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

    // Writes every key in the save order, atomically, mode 0600. False, with
    // the failure reported, when the file was not replaced.
    [[nodiscard]] bool Save();
    // Whether destroying the configuration writes it (the default).
    void SetWriteOnDestroy(bool write) { writeOnDestroy_ = write; }
    // Every key falls back to its default when the file does not hold it
    // with its exact width.
    void Load();

    [[nodiscard]] std::string configPath() const { return programDir_ + kConfigFileName; }
    [[nodiscard]] bool firstRun() const { return firstRun_; }
    [[nodiscard]] const char* productName() const { return "Quillmore Siteloom"; }

private:
    void init();
    bool firstRun_ = false;
    bool writeOnDestroy_ = true;
};

}  // namespace sl
