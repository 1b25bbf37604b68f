// The places on the servers that one upload run sends files to. A file that
// the project lists under several pages has one place and goes once; two
// different files must never go to one place, where the second would
// silently replace the first on the live site.
#pragma once

#include "base/records.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace sl {

class UploadDestinations {
public:
    // The local file planned for `remotePath` on the server of `account`,
    // or null when none is. Remote names are compared byte for byte (the
    // servers keep case) after "." and repeated "/" are resolved.
    const std::string* Holder(const FtpSetup& account, std::string_view remotePath) const;
    void Plan(const FtpSetup& account, std::string_view remotePath, const std::string& localPath);
    void Clear() { planned_.clear(); }

private:
    static std::string key(const FtpSetup& account, std::string_view remotePath);
    std::unordered_map<std::string, std::string> planned_;
};

}  // namespace sl
