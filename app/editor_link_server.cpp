/*
 * Connects the listening socket to CEditorLink: each accepted request is passed to HandleRequest,
 * and its result and text go back as the answer. Start must succeed before there is anything to
 * serve.
 */
#include "app/editor_link_server.h"

#include "base/clog.h"
#include "app/editor_link.h"

namespace sl {

std::string LinkSocketPath(const std::string& programDirectory) { return programDirectory + kLinkSocketName; }

bool EditorLinkServer::Start(const std::string& programDirectory) {
    std::string error;
    if (listener_.Listen(LinkSocketPath(programDirectory), error)) return true;
    // A failed start is only a warning, and the caller learns of it through the return value.
    Log().Report(kLogWarning, "Editor link unavailable: %s", error.c_str());
    return false;
}

int EditorLinkServer::ServePending() {
    return listener_.ServePending(
        [this](const LinkRequest& request) {
            LinkReply reply = link_.HandleRequest(static_cast<int>(request.message), request.first, request.second);
            return LinkAnswer{reply.result, reply.text};
        },
        [](const PeerCredentials& peer) {
            // A refused peer is logged by user and process number, and HandleRequest isn't called
            // here.
            Log().Report(kLogWarning, "Editor link: refused a request from user %u (process %d)",
                         static_cast<unsigned>(peer.uid), static_cast<int>(peer.pid));
        });
}

}  // namespace sl
