// The editor link's transport: a Unix-domain stream socket in the program
// directory, mode 0600, that serves only peers of the same user. A request
// carries the message number and its two 32-bit parameters; the answer the
// 32-bit result and an optional text (the menu items of a menu request).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

namespace sl {

inline constexpr const char* kLinkSocketName = "korbinet.sock";

struct LinkRequest {
    std::uint32_t message = 0;
    std::int32_t first = 0;  // the first parameter
    std::int32_t second = 0;  // the second parameter
};

struct LinkAnswer {
    std::int32_t result = 0;
    std::string text;
};

constexpr std::size_t kLinkRequestBytes = 12;
constexpr std::size_t kLinkMaxAnswerText = 65536;

struct PeerCredentials {
    pid_t pid = 0;
    uid_t uid = 0;
    gid_t gid = 0;
};

// The link serves a peer only when it runs as the same user.
bool PeerIsAllowed(const PeerCredentials& peer, uid_t self);

// The listening end, owned by the running program.
class LinkListener {
public:
    using Handler = std::function<LinkAnswer(const LinkRequest&)>;

    LinkListener() = default;
    ~LinkListener();
    LinkListener(const LinkListener&) = delete;
    LinkListener& operator=(const LinkListener&) = delete;

    // Creates the socket at `path`. A stale socket left by an ended program
    // is replaced; a live one (another copy serving) or any other file there
    // is refused. False with the reason in `error`.
    bool Listen(const std::string& path, std::string& error);
    void Close();
    bool listening() const { return fd_ >= 0; }
    // For the front end's event loop: readable when a peer waits.
    int descriptor() const { return fd_; }
    const std::string& path() const { return path_; }

    // Serves every connection that is waiting, one request each, and returns.
    // Refused peers are reported to `refused` (with their credentials).
    // Returns the number of requests handled.
    int ServePending(const Handler& handler, const std::function<void(const PeerCredentials&)>& refused = {});

private:
    int fd_ = -1;
    std::string path_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

// The client side: connects, sends one request and reads its answer within
// `timeoutMs`. False with the reason in `error`.
bool SendLinkRequest(const std::string& socketPath, const LinkRequest& request, LinkAnswer& answer, std::string& error,
                     int timeoutMs = 30000);

}  // namespace sl
