// FTP replies and listing lines from a server: ReadReply must end on any input.
#include "net_peer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 65536) return 0;
    sl::fuzz::InputPeer peer(data, size);
    sl::CHost host(sl::fuzz::QuietUi());
    host.AttachControl(peer.take());
    for (int i = 0; i < 4096 && host.IsConnected(); ++i)
        if (host.ReadReply() <= 0 && !host.IsConnected()) break;
    return 0;
}
