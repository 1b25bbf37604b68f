/*
 * Makes test certificates, valid for two days, by running the openssl program. Each maker joins
 * `dir` and `name` directly, so `dir` needs its trailing "/", and returns the file paths, or an
 * empty CertificateFiles when openssl fails. MakeSignedBy needs both the certificate and the key
 * of its authority on disk.
 */
#include "support/test_certificates.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace sl::test {
namespace {

// Runs openssl quietly; true when it succeeded.
bool RunOpenssl(std::vector<std::string> args) {
    args.insert(args.begin(), "/usr/bin/openssl");
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    // The child leaves through _exit, so the exit handlers inherited from the test program do not
    // run in it when execv fails; 127 then reaches the parent as a failure.
    if (pid == 0) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int devNull = ::open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            ::dup2(devNull, 1);
            ::dup2(devNull, 2);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// -nodes leaves the private key unencrypted, so openssl asks for no passphrase.
const std::vector<std::string> kEcKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};

}  // namespace

CertificateFiles MakeSelfSigned(const std::string& dir, const std::string& name, const std::string& altNames) {
    CertificateFiles files{dir + name + ".crt", dir + name + ".key"};
    std::vector<std::string> args = {"req", "-x509", "-days", "2", "-subj", "/CN=" + name};
    args.insert(args.end(), kEcKey.begin(), kEcKey.end());
    args.insert(args.end(), {"-keyout", files.key, "-out", files.cert, "-addext", "subjectAltName=" + altNames});
    return RunOpenssl(args) ? files : CertificateFiles{};
}

// CA:TRUE and keyCertSign are what let verifiers accept certificates signed with this key.
CertificateFiles MakeAuthority(const std::string& dir, const std::string& name) {
    CertificateFiles files{dir + name + ".crt", dir + name + ".key"};
    std::vector<std::string> args = {"req", "-x509", "-days", "2", "-subj", "/CN=" + name};
    args.insert(args.end(), kEcKey.begin(), kEcKey.end());
    args.insert(args.end(),
                {"-keyout", files.key, "-out", files.cert, "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                 "keyUsage=critical,keyCertSign,cRLSign"});
    return RunOpenssl(args) ? files : CertificateFiles{};
}

CertificateFiles MakeSignedBy(const CertificateFiles& authority, const std::string& dir, const std::string& name,
                              const std::string& altNames) {
    CertificateFiles files{dir + name + ".crt", dir + name + ".key"};
    const std::string request = dir + name + ".csr";
    std::vector<std::string> args = {"req", "-new", "-subj", "/CN=" + name};
    args.insert(args.end(), kEcKey.begin(), kEcKey.end());
    args.insert(args.end(), {"-keyout", files.key, "-out", request});
    if (!RunOpenssl(args)) return {};
    // The request carries no alternative names; they are added at signing, from this file.
    const std::string extensions = dir + name + ".ext";
    if (FILE* f = std::fopen(extensions.c_str(), "w")) {
        std::fprintf(f, "subjectAltName=%s\n", altNames.c_str());
        std::fclose(f);
    }
    // -CAcreateserial creates the authority's serial number file when there is none yet, so the
    // first signing needs no preparation.
    if (!RunOpenssl({"x509", "-req", "-days", "2", "-in", request, "-CA", authority.cert, "-CAkey", authority.key,
                     "-CAcreateserial", "-out", files.cert, "-extfile", extensions}))
        return {};
    return files;
}

}  // namespace sl::test
