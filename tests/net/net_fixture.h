// The fixture of the network tests: a sandbox, the scripted UI, the log,
// a short drain, and data ports chosen by the system so that tests running
// side by side never compete for the same port.
#pragma once

#include "base/cancel.h"
#include "net/chost.h"
#include "net/net_settings.h"
#include "net_support.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace sl::test {

struct NetTest : ::testing::Test {
    Sandbox box;
    FakeUi ui;
    LogCapture log{box, ui};
    void SetUp() override {
        SetDrainMilliseconds(30);
        SetFirstDataPort(0);
        ClearCancelRequest();
    }
    void TearDown() override {
        if (HasFailure())
            for (const std::string& line : log.Lines()) std::fprintf(stderr, "  log: %s\n", line.c_str());
        ClearCancelRequest();
        SetDrainMilliseconds(1000);
        SetFirstDataPort(1025);
    }
    // Drives the peer from the UI pump.
    void Attach(ScriptedPeer& peer) {
        ui.onPump = [&peer] { peer.Pump(); };
    }
    // Connects a session's control socket to the peer.
    void ConnectTo(CHost& host, ScriptedPeer& peer) {
        int fd = CreateTcpSocket();
        in_addr lo{};
        ASSERT_TRUE(ParseDottedAddress("127.0.0.1", lo));
        ASSERT_TRUE(ConnectWait(fd, lo, peer.port(), ui));
        host.AttachControl(fd);
        peer.Pump();
    }
};

}  // namespace sl::test
