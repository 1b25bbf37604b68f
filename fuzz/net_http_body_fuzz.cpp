// A whole HTTP response from a server, header and body (chunked, with a
// length or up to the end): GetFile must end on any input and keep no file
// that did not arrive whole.
#include "net/net_settings.h"
#include "net_peer.h"
#include "support_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 65536) return 0;
    sl::SetDrainMilliseconds(0);
    sl::SetHttpTimeoutSeconds(1);
    sl::SetHttpBodyLimit(32768);
    sl::fuzz::InputPeer peer(data, size);
    sl::CHost host(sl::fuzz::QuietUi());
    host.AttachControl(peer.take());
    (void)host.GetFile("/a.htm", sl::fuzz::WorkDirectory() + "a.htm", nullptr);
    return 0;
}
