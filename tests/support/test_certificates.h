// Certificates for the TLS tests, made with the openssl command in a test's
// own directory: a test CA, server certificates it signed, and self-signed ones.
#pragma once

#include <string>

namespace sl::test {

struct CertificateFiles {
    std::string cert;  // PEM
    std::string key;  // PEM, unencrypted
};

// A self-signed certificate for the subject alternative names given
// ("IP:127.0.0.1,DNS:localhost"); empty paths when openssl failed.
CertificateFiles MakeSelfSigned(const std::string& dir, const std::string& name, const std::string& altNames);
// A certificate authority, and a server certificate signed by it.
CertificateFiles MakeAuthority(const std::string& dir, const std::string& name);
CertificateFiles MakeSignedBy(const CertificateFiles& authority, const std::string& dir, const std::string& name,
                              const std::string& altNames);

}  // namespace sl::test
