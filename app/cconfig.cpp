#include "app/cconfig.h"

#include "app/config_keys.h"
#include "base/cini.h"
#include "base/clog.h"
#include "base/paths.h"
#include "base/program_dir.h"

#include <cstdio>

namespace sl {

CConfig::CConfig() : Settings(ProgramDirectory()) { init(); }

CConfig::CConfig(const std::string& programDirectory) : Settings(DirectoryEnding(programDirectory)) { init(); }

void CConfig::init() {
    firstRun_ = !FileExists(configPath());
    Load();
}

CConfig::~CConfig() {
    if (writeOnDestroy_) (void)Save();  // a failure is reported through the log
}

void CConfig::Load() {
    v_ = Defaults();
    if (firstRun_ && !FileExists(configPath())) return;  // nothing to read; created by the first save
    damaged_ = !IniStoreIsWhole(configPath());
    if (damaged_) return;  // the defaults, whole; the file is kept aside at start-up
    CIni ini;
    ini.Create(configPath(), false, 0600);
    for (const ConfigKey& key : ConfigKeys()) ReadConfigKey(ini, key, v_);
    // Positions 0 to 8 are found by index: a shorter table is not usable.
    if (v_.tools.size() < kDefaultTools) v_.tools = DefaultTools(programDir_);
    if (v_.ftpSetups.empty()) v_.ftpSetups = {DefaultFtpSetup()};
    if (v_.telnetSetups.empty()) v_.telnetSetups = {DefaultTelnetSetup()};
}

bool CConfig::SetDamagedAside() {
    if (!damaged_ || setAside_) return true;
    setAside_ = std::rename(configPath().c_str(), damagedCopyPath().c_str()) == 0;
    return setAside_;
}

bool CConfig::Save() {
    if (damaged_ && !setAside_) {
        Log().Report(kLogError | kLogBox,
                     "The configuration \"%s\" is damaged and was not set aside: it is not replaced.",
                     configPath().c_str());
        return false;
    }
    CIni ini;
    ini.Create(configPath(), true, 0600);
    for (const ConfigKey& key : ConfigKeys()) WriteConfigKey(ini, key, v_);
    if (ini.Destroy()) return true;
    Log().Report(kLogError | kLogBox, "%s\r\n\"%s\"", "Unable to write to file", configPath().c_str());
    return false;
}

}  // namespace sl
