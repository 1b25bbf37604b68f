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

Registry& App();

// Deletes "*.~WK" and "korbinet.htm" in the project directory (when given),
// "*.~WK" and "korbinet.xfr" in the program directory, and the private
// temporary directory's files. Missing files are not an error.
void RemoveTemporaryFiles(const std::string& projectDirectory, const std::string& programDirectory);

// The steps of start-up and shutdown that belong to later layers or to a
// front end. Each one may be left empty.
struct LifecycleHooks {
    std::function<void()> loadTagTable;             // step 7
    std::function<void()> createProject;            // step 8
    std::function<void()> showSplash;               // step 11
    std::function<void()> createCoordinator;        // step 12
    std::function<void()> createWindows;            // step 13
    std::function<void(const std::string&)> openProject;  // step 14 (given the command-line tail)
    std::function<void()> firstRunBrowserDialog;    // step 15
    std::function<std::string()> projectDirectory;  // for the temporary-file clean-up
    std::function<void()> startupChangeCheck;       // step 17
    std::function<int()> runMessageLoop;            // step 18; returns the exit code
    std::function<void()> destroyWindows;           // shutdown steps 3 and 4
    std::function<void()> destroyProject;           // shutdown step 5
    std::function<void()> releaseSockets;           // shutdown step 7
    std::function<void()> destroyTagTable;
};

// Owns the objects that the application core creates (configuration, log,
// sound player) and runs the start-up and shutdown orders.
class Application {
public:
    Application(UiServices& ui, SoundOutput& sound, LifecycleHooks hooks);
    ~Application();  // runs Shutdown if Startup ran and Shutdown did not
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Start-up steps 1 to 17.
    void Startup(const std::string& commandTail);
    // Step 18, then shutdown; returns the exit code.
    int Run();
    void Shutdown();

    CConfig& config() { return *config_; }
    CLog& log() { return *log_; }
    LifecycleHooks& hooks() { return hooks_; }

private:
    UiServices& ui_;
    SoundOutput& soundOutput_;
    LifecycleHooks hooks_;
    std::unique_ptr<CConfig> config_;
    std::unique_ptr<CLog> log_;
    std::unique_ptr<CSndMgr> sound_;
    bool started_ = false;
    bool shutDown_ = false;
};

}  // namespace sl
