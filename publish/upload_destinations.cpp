#include "publish/upload_destinations.h"

#include "base/paths.h"

namespace sl {

std::string UploadDestinations::key(const FtpSetup& account, std::string_view remotePath) {
    // The user is part of the place: two log-ins to one host can start in
    // different directories, so their relative names are different places.
    std::string k = AsciiLowerCopy(account.host.str());
    k.push_back('\n');
    k += account.user.str();
    k.push_back('\n');
    k += NormalisePath(remotePath);
    return k;
}

const std::string* UploadDestinations::Holder(const FtpSetup& account, std::string_view remotePath) const {
    const auto it = planned_.find(key(account, remotePath));
    return it == planned_.end() ? nullptr : &it->second;
}

void UploadDestinations::Plan(const FtpSetup& account, std::string_view remotePath, const std::string& localPath) {
    planned_.emplace(key(account, remotePath), localPath);
}

}  // namespace sl
