// Starting programs from an argument vector: never through a shell, so no
// word of a file name or template can change what runs.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace sl {

// Starts argv[0] (a path, or a bare name looked up on PATH) with argv as its
// arguments, in a session of its own, its standard streams on /dev/null.
// Returns the new PID, or 0 with errno set when it could not be started.
pid_t SpawnProgram(const std::vector<std::string>& argv);

// Collects the exit status of programs started by SpawnProgram that have
// ended, so that they do not stay as zombies. Other children are left alone.
void ReapSpawnedChildren();

// Runs a short helper program and collects its standard output; waits at
// most `timeoutMs`, then ends it. True when it exited with status 0.
bool RunAndCapture(const std::vector<std::string>& argv, std::string& output, int timeoutMs = 5000);

}  // namespace sl
