// The editor link's server: the socket in the program directory that the
// companion editor (and "siteloom-cli link") sends its requests to.
#pragma once

#include "platform/link_socket.h"

#include <string>

namespace sl {

class CEditorLink;

class EditorLinkServer {
public:
    explicit EditorLinkServer(CEditorLink& link) : link_(link) {}

    // Listens at program directory + "korbinet.sock"; reports kind 2 and
    // returns false when the socket cannot be made.
    [[nodiscard]] bool Start(const std::string& programDirectory);
    void Stop() { listener_.Close(); }
    [[nodiscard]] bool running() const { return listener_.listening(); }
    // Readable when a request waits: the front end's event loop watches it.
    [[nodiscard]] int descriptor() const { return listener_.descriptor(); }
    // Serves the waiting requests; returns how many were served.
    int ServePending();

private:
    CEditorLink& link_;
    LinkListener listener_;
};

// The socket of the program directory.
[[nodiscard]] std::string LinkSocketPath(const std::string& programDirectory);

}  // namespace sl
