// The store of trusted certificates and host keys, and the question that fills it.
#include "net/host_trust.h"

#include "support/captured_log.h"
#include "support/fake_ui.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace sl {
namespace {

// Builds the identities the store and question tests compare: one repeated hex digit gives a
// fingerprint the length of a real SHA-256 one, so two identities differ in fingerprint exactly
// when their digits differ. The tests write through one store object and read back through a fresh
// one or a new Load, so they check the file as well as memory.
HostIdentity Identity(TrustKind kind, const std::string& host, int port, char digit) {
    return {kind, host, port, "SHA256:" + std::string(64, digit), "CN=" + host};
}

TEST(HostTrust, RemembersPerKindHostAndPortInAPrivateFile) {
    test::Sandbox box;
    TrustedHosts store(box.path("trusted_hosts"));
    ASSERT_TRUE(store.Load());  // no file yet: nothing trusted
    const HostIdentity tls = Identity(TrustKind::Tls, "::1", 990, 'a');
    EXPECT_EQ(store.Check(tls), TrustState::Unknown);
    ASSERT_TRUE(store.Remember(tls));
    ASSERT_TRUE(store.Remember(Identity(TrustKind::Ssh, "::1", 990, 'b')));
    ASSERT_TRUE(store.Remember(Identity(TrustKind::Tls, "::1", 990, 'a')));  // replaces, never doubles

    // The mask drops the file type bits, leaving the permissions: read and write for the owner,
    // nothing for group or others.
    struct stat st {};
    ASSERT_EQ(::stat(store.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A second store on the same path sees only what reached the disk. Three calls to Remember
    // leave two lines, since the repeated tls identity took the place of its first entry.
    TrustedHosts again(store.path());
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.lines().size(), 2u);
    EXPECT_EQ(again.lines()[0], "ssh [::1]:990 SHA256:" + std::string(64, 'b') + " CN=::1");
    struct Case {
        HostIdentity identity;
        TrustState state;
    };
    // Kind, host and port select the entry, and only then is the fingerprint compared. Ssh with
    // 'a' is therefore Changed, because the ssh entry holds 'b', while port 991 has no entry and
    // is Unknown.
    const Case cases[] = {
        {Identity(TrustKind::Tls, "::1", 990, 'a'), TrustState::Known},
        {Identity(TrustKind::Tls, "::1", 990, 'c'), TrustState::Changed},
        {Identity(TrustKind::Ssh, "::1", 990, 'a'), TrustState::Changed},
        {Identity(TrustKind::Tls, "::1", 991, 'a'), TrustState::Unknown},
        {Identity(TrustKind::Tls, "127.0.0.1", 990, 'a'), TrustState::Unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(again.Check(c.identity), c.state) << c.identity.host << ":" << c.identity.port;
    }
    // Forget takes host and port without a kind, so the tls and the ssh entry both go.
    int removed = 0;
    ASSERT_TRUE(again.Forget("[::1]:990", removed));
    EXPECT_EQ(removed, 2);
    TrustedHosts emptied(store.path());
    ASSERT_TRUE(emptied.Load());
    EXPECT_TRUE(emptied.lines().empty());
}

TEST(HostTrust, QuestionRemembersOnYesAndRefusesNoAndChanges) {
    test::CapturedLog log;
    test::Sandbox box;
    TrustedHosts store(box.path("trusted_hosts"));
    test::FakeUi ui;
    const HostIdentity first = Identity(TrustKind::Tls, "127.0.0.1", 2990, 'd');

    ui.answers = {Answer::No};
    EXPECT_FALSE(ConfirmHostIdentity(first, ui, store));
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_NE(ui.questions[0].find(first.fingerprint), std::string::npos);
    EXPECT_NE(ui.questions[0].find("CN=127.0.0.1"), std::string::npos);
    // Reading the file again shows that the refusal left no entry behind.
    ASSERT_TRUE(store.Load());
    EXPECT_TRUE(store.lines().empty());

    ui.answers = {Answer::Yes};
    EXPECT_TRUE(ConfirmHostIdentity(first, ui, store));
    EXPECT_TRUE(ConfirmHostIdentity(first, ui, store));  // remembered: no second question
    EXPECT_EQ(ui.questions.size(), 2u);

    // With a Yes waiting, a question would have been accepted; the false result and the unchanged
    // count show none was put.
    ui.answers = {Answer::Yes};  // a changed certificate is refused without asking
    EXPECT_FALSE(ConfirmHostIdentity(Identity(TrustKind::Tls, "127.0.0.1", 2990, 'e'), ui, store));
    EXPECT_EQ(ui.questions.size(), 2u);
    bool named = false;
    for (const auto& line : log.lines()) {
        named = named || line.text.find("siteloom-cli trust forget 127.0.0.1:2990") != std::string::npos;
    }
    EXPECT_TRUE(named);
}

TEST(HostTrust, FingerprintIsSha256OfTheBytes) {
    // A published SHA-256 test vector: three bytes, without the terminating null, give lower-case
    // hex after the prefix.
    const std::string abc = "abc";
    EXPECT_EQ(Sha256Fingerprint(reinterpret_cast<const unsigned char*>(abc.data()), abc.size()),
              "SHA256:ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace sl
