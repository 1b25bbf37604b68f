// HTTP status and header lines from a server: ReadHttpStatus must end on any input.
#include "net_peer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 65536) return 0;
    sl::fuzz::InputPeer peer(data, size);
    sl::CHost host(sl::fuzz::QuietUi());
    host.AttachControl(peer.take());
    for (int i = 0; i < 4096; ++i)
        if (host.ReadHttpStatus() <= 0) break;
    return 0;
}
