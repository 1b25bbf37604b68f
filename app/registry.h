// The registry of shared objects: built in a fixed order at start-up, kept
// for the life of the process, destroyed in a fixed order at shutdown.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace sl {

class CConfig;
class CLog;
class CSndMgr;
class UiServices;
class SoundOutput;
class CDoc;
class CMainWin;

struct Registry {
    CConfig* config = nullptr;
    CLog* log = nullptr;
    CSndMgr* sound = nullptr;
    UiServices* ui = nullptr;
    // Objects owned by the layers that create them through the lifecycle
    // hooks; a slot may be empty, and users during shutdown test it.
    CDoc* project = nullptr;
    CMainWin* coordinator = nullptr;
};

[[nodiscard]] Registry& App();

// Deletes "*.~WK" and "korbinet.htm" in the project directory (when given),
// "*.~WK" and "korbinet.xfr" in the program directory, and the private
// temporary directory's files. Missing files are not an error.
void RemoveTemporaryFiles(const std::string& projectDirectory, const std::string& programDirectory);

// The steps of start-up and shutdown that belong to later layers or to a
// front end. Each one may be left empty.
struct LifecycleHooks {
    // Start-up, in this order, after the configuration and the log exist:
    std::function<void()> loadTagTable;  // reads "korbinet.tag"
    std::function<void()> createProject;  // the empty project object
    std::function<void()> showSplash;
    std::function<void()> createCoordinator;
    std::function<void()> createWindows;
    std::function<void(const std::string&)> openProject;  // given the command-line tail
    std::function<void()> firstRunBrowserDialog;  // asks for the web browser on a first run
    std::function<std::string()> projectDirectory;  // for the temporary-file clean-up
    std::function<void()> startupChangeCheck;  // the change check of the opened project
    std::function<int()> runMessageLoop;  // returns the exit code
    // Shutdown, in this order:
    std::function<void()> destroyWindows;  // tool windows, then the coordinator
    std::function<void()> destroyProject;  // saves and closes the project
    std::function<void()> releaseSockets;  // only when the socket layer was started
    std::function<void()> destroyTagTable;
    // A run that only reads: its messages go to a private log that is
    // removed at shutdown, so "korbinet.log" keeps the previous run's; the
    // configuration is not written and no temporary file is cleared away.
    bool readOnly = false;
};

// Owns the objects that the application core creates (configuration, log,
// sound player) and runs the start-up and shutdown orders.
class Application {
public:
    Application(UiServices& ui, SoundOutput& sound, LifecycleHooks hooks);
    ~Application();  // runs Shutdown if Startup ran and Shutdown did not
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Start-up: every step up to the message loop.
    void Startup(const std::string& commandTail);
    // The message loop, then shutdown; returns the exit code.
    int Run();
    void Shutdown();

    [[nodiscard]] CConfig& config() { return *config_; }
    [[nodiscard]] CLog& log() { return *log_; }
    [[nodiscard]] LifecycleHooks& hooks() { return hooks_; }

private:
    void reportDamagedConfig();
    UiServices& ui_;
    SoundOutput& soundOutput_;
    LifecycleHooks hooks_;
    std::unique_ptr<CConfig> config_;
    std::unique_ptr<CLog> log_;
    std::unique_ptr<CSndMgr> sound_;
    std::string privateLog_;  // the log of a read-only run
    bool started_ = false;
    bool shutDown_ = false;
};

}  // namespace sl
