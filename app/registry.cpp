/*
 * Builds the shared objects in Startup, publishes plain pointers to them in the registry, and
 * takes them down in Shutdown. Application owns the configuration, log and sound player, while the
 * hooks slot the other layers' steps in between. The order carries dependencies: the log path
 * comes from the configuration, and a damaged configuration can be reported only once the log is
 * installed. Run ends with Shutdown itself, and the destructor calls it only if a completed
 * Startup has not been followed by one.
 */
#include "app/registry.h"
#include "net/socket_io.h"

#include "app/cconfig.h"
#include "base/clog.h"
#include "base/csndmgr.h"
#include "base/paths.h"
#include "base/program_dir.h"
#include "base/ui_services.h"
#include "platform/dir_list.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <vector>
#include <unistd.h>

namespace sl {

// The registry is created on the first call with all its pointers null; Startup and the hooks fill
// them.
Registry& App() {
    static Registry registry;
    return registry;
}

namespace {

// An empty directory name is refused, and a file that can't be deleted is passed over silently.
void removeMatching(const std::string& dir, const char* suffix) {
    if (dir.empty()) return;
    DirList list(dir);
    for (const DirEntry& e : list)
        if (EndsWithNoCase(e.name, suffix)) ::unlink(JoinPath(dir, e.name).c_str());
}

// Empties this process's private directory and removes the directories of
// copies that are no longer running.
void removePrivateTemporaryFiles() {
    const std::string base = PrivateTempBase();
    if (base.empty()) return;
    removeMatching(base, ".~WK");
    std::vector<std::string> dead;
    DirList list(base);
    for (const DirEntry& e : list) {
        const std::string& name = e.name;
        // Only names such as "p1234" are taken: "p" alone is too short, and "p12x" fails below
        // because the number doesn't reach the end of the name.
        if (name.size() < 2 || name[0] != 'p') continue;
        char* end = nullptr;
        long pid = std::strtol(name.c_str() + 1, &end, 10);
        // Zero and negative numbers must not reach kill, where they would address process groups
        // instead of one process.
        if (!end || *end || pid <= 0) continue;
        if (pid == ::getpid()) {
            // For the running process only the matching files go; its directory stays in use.
            removeMatching(base + name + "/", ".~WK");
        } else if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            dead.push_back(base + name + "/");
        }
    }
    // The directories are removed after the listing has been walked, so it isn't changed underway.
    // The files go first, as rmdir removes only an empty directory.
    for (const std::string& dir : dead) {
        removeMatching(dir, "");
        ::rmdir(dir.c_str());
    }
}

}  // namespace

void RemoveTemporaryFiles(const std::string& projectDirectory, const std::string& programDirectory) {
    if (!projectDirectory.empty()) {
        removeMatching(projectDirectory, ".~WK");
        ::unlink(JoinPath(projectDirectory, "korbinet.htm").c_str());
    }
    removeMatching(programDirectory, ".~WK");
    ::unlink(JoinPath(programDirectory, "korbinet.xfr").c_str());
    removePrivateTemporaryFiles();
}

Application::Application(UiServices& ui, SoundOutput& sound, LifecycleHooks hooks)
    : ui_(ui), soundOutput_(sound), hooks_(std::move(hooks)) {}

Application::~Application() {
    if (started_ && !shutDown_) Shutdown();
}

void Application::Startup(const std::string& commandTail) {
    Registry& r = App();
    // The registry borrows this pointer; the caller's object must live until Shutdown has
    // finished.
    r.ui = &ui_;
    {
        WaitCursorScope wait(ui_);
        config_ = std::make_unique<CConfig>();
    }
    r.config = config_.get();
    const std::string& dir = config_->programDirectory();
    if (hooks_.readOnly) {
        // Destroying the configuration normally writes it, so a run that only reads must switch
        // that off here.
        config_->SetWriteOnDestroy(false);
        std::error_code error;
        std::string name = std::filesystem::temp_directory_path(error).native();
        name = JoinPath(error ? "/tmp" : name, "siteloom-log-XXXXXX");
        // mkstemp creates the file and replaces the X characters in the string itself. The
        // descriptor is closed at once because the log is given the name, not the descriptor.
        const int fd = ::mkstemp(name.data());
        if (fd >= 0) {
            ::close(fd);
            privateLog_ = name;
        }
    }
    log_ = std::make_unique<CLog>(kProductName, privateLog_.empty() ? dir + "korbinet.log" : privateLog_);
    log_->SetUi(&ui_);
    log_->SetSoundOutput(&soundOutput_);
    InstallLog(log_.get());
    r.log = log_.get();
    log_->StartNew(kVersionBanner);
    // Must follow InstallLog, because the report goes through Log().
    reportDamagedConfig();
    const ConfigValues& v = config_->values();
    log_->SetSounds(v.soundsOff != 0, v.sounds[kSoundError].file.str());
    if (hooks_.loadTagTable) hooks_.loadTagTable();
    if (hooks_.createProject) hooks_.createProject();
    sound_ = std::make_unique<CSndMgr>(dir, soundOutput_, config_.get());
    r.sound = sound_.get();
    if (!v.soundsOff) sound_->Play(v.sounds[kSoundStartup].file.str());
    if (hooks_.showSplash) hooks_.showSplash();
    if (hooks_.createCoordinator) hooks_.createCoordinator();
    if (hooks_.createWindows) hooks_.createWindows();
    if (hooks_.openProject) hooks_.openProject(commandTail);
    if (config_->firstRun() && hooks_.firstRunBrowserDialog) hooks_.firstRunBrowserDialog();
    // Done after openProject, so that projectDirectory can name the directory of the project just
    // opened.
    if (!hooks_.readOnly)
        RemoveTemporaryFiles(hooks_.projectDirectory ? hooks_.projectDirectory() : std::string(), dir);
    if (hooks_.startupChangeCheck) hooks_.startupChangeCheck();
    // Set last: the destructor runs Shutdown only for a start-up that got this far.
    started_ = true;
}

// A damaged configuration is kept as "siteloom.cfg.bad" for its owner to
// look at; a run that only reads leaves it where it is.
void Application::reportDamagedConfig() {
    if (!config_->damaged()) return;
    const std::string path = config_->configPath();
    if (hooks_.readOnly) {
        Log().Report(
            kLogWarning | kLogBox,
            "The configuration \"%s\" is damaged: the default settings are used, and the file is left as it is.",
            path.c_str());
    } else if (config_->SetDamagedAside()) {
        Log().Report(kLogWarning | kLogBox,
                     "The configuration \"%s\" is damaged: it is kept as \"%s\" and the default settings are used.",
                     path.c_str(), config_->damagedCopyPath().c_str());
    } else {
        // Without this, Shutdown would write the default settings over the damaged file, the only
        // copy there is.
        config_->SetWriteOnDestroy(false);
        Log().Report(kLogError | kLogBox,
                     "The configuration \"%s\" is damaged and cannot be kept as \"%s\": the default settings are "
                     "used, and the file is left as it is.",
                     path.c_str(), config_->damagedCopyPath().c_str());
    }
}

int Application::Run() {
    int code = hooks_.runMessageLoop ? hooks_.runMessageLoop() : 0;
    Shutdown();
    return code;
}

void Application::Shutdown() {
    if (shutDown_) return;
    // Set before any work, so a second call, even from within a hook, returns at once. The
    // configuration made by Startup must exist from here on.
    shutDown_ = true;
    Registry& r = App();
    const ConfigValues& v = config_->values();
    if (!v.soundsOff && sound_) sound_->Play(v.sounds[kSoundExit].file.str());
    if (!hooks_.readOnly)
        RemoveTemporaryFiles(hooks_.projectDirectory ? hooks_.projectDirectory() : std::string(),
                             config_->programDirectory());
    // Windows go before the project, and both while the configuration and the log still exist, so
    // their hooks can use them.
    if (hooks_.destroyWindows) hooks_.destroyWindows();
    if (hooks_.destroyProject) hooks_.destroyProject();
    sound_.reset();
    r.sound = nullptr;
    if (SocketsStarted()) {
        // The hook comes first, so the layers can let go of their connections while the socket
        // layer is still up.
        if (hooks_.releaseSockets) hooks_.releaseSockets();
        ReleaseSockets();
    }
    if (hooks_.destroyTagTable) hooks_.destroyTagTable();
    {
        WaitCursorScope wait(ui_);
        config_.reset();  // writes "siteloom.cfg"
    }
    r.config = nullptr;
    // The log is uninstalled before it is destroyed, so Log() isn't left with a dangling object.
    // Both follow the configuration, whose writing may still need to report.
    InstallLog(nullptr);
    log_.reset();
    r.log = nullptr;
    // Removed only after the log object that used the file is gone.
    if (!privateLog_.empty()) ::unlink(privateLog_.c_str());
    r.ui = nullptr;
}

}  // namespace sl
