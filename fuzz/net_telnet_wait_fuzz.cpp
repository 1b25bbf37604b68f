// Telnet output with option commands: WaitFor must end on any input. The
// first byte gives the length of the text waited for, taken from the input.
#include "net_peer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 65536) return 0;
    std::size_t length = data[0] % 33;
    if (length > size - 1) length = size - 1;
    sl::TelnetScriptStep step;
    step.sendCr = data[0] & 0x80 ? 1 : 0;
    if (!step.text.assign(std::string_view(reinterpret_cast<const char*>(data + 1), length))) return 0;
    sl::fuzz::InputPeer peer(data + 1, size - 1);
    sl::CHost host(sl::fuzz::QuietUi());
    host.AttachControl(peer.take());
    if (step.text.empty() && !step.sendCr) return 0;  // nothing to wait for: a script skips such steps
    for (int i = 0; i < 65536 && host.IsConnected(); ++i)
        if (!host.WaitFor(step, 5)) break;
    return 0;
}
