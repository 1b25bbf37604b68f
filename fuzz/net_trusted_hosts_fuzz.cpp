// The reader of the trusted hosts file: any bytes load; a host remembered
// on top of them is known after a reload, and unknown once forgotten.
#include "net/host_trust.h"
#include "support_dir.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1 << 20) || sl::fuzz::WorkDirectory().empty()) return 0;
    const std::string path = sl::fuzz::WorkDirectory() + "trusted_hosts";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
        std::fclose(f);
    }
    sl::TrustedHosts store(path);
    if (!store.Load()) std::abort();
    const sl::HostIdentity identity{sl::TrustKind::Ssh, "::1", 2222, "SHA256:" + std::string(64, 'f'), "ssh-ed25519"};
    (void)store.Check(identity);
    if (!store.Remember(identity)) return 0;  // a full disk is no finding
    sl::TrustedHosts reloaded(path);
    if (!reloaded.Load() || reloaded.Check(identity) != sl::TrustState::Known) std::abort();
    int removed = 0;
    if (!reloaded.Forget(sl::TrustedHostKey(identity.host, identity.port), removed) || removed < 1) std::abort();
    if (reloaded.Check(identity) != sl::TrustState::Unknown) std::abort();
    return 0;
}
