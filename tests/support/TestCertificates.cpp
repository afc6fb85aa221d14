/*
 * Drives the openssl command to build two separate chains in one scratch folder, each a
 * self-signed authority and a server certificate it signs. Both server certificates are made by
 * the same steps with the same extensions, so a client that accepts one and refuses the other does
 * so because of the issuer. An authority has to exist before its server certificate, because
 * signing reads the authority's files by name.
 */
#include "tests/support/TestCertificates.h"

#include "tools/support/ChildProcess.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace quenzo::test {

namespace {

namespace fs = std::filesystem;

// Runs openssl with the arguments, its output into the log; throws with the log on failure.
void openssl(const std::vector<std::string>& arguments, const fs::path& log) {
    std::vector<std::string> words = {"openssl"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // The program is looked up on the search path. Both output streams share the log, so the
    // exception can quote what openssl printed.
    if (tools::runChild(std::move(words), {.input = tools::ChildStream::discard(),
                                           .output = tools::ChildStream::toFile(log),
                                           .error = tools::ChildStream::sameAsOutput(),
                                           .searchPath = true}) != 0) {
        std::ifstream in(log);
        std::ostringstream text;
        text << in.rdbuf();
        throw std::runtime_error("openssl " + arguments.front() + " failed: " + text.str());
    }
}

// A self-signed CA: NAME.pem and NAME.key in the folder.
void makeAuthority(const fs::path& folder, const std::string& name, const std::string& subject) {
    // With -nodes the key is stored unencrypted; a passphrase prompt could not be answered, as the
    // child's input is discarded.
    openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
             "-days", "2", "-subj", "/CN=" + subject, "-keyout",
             (folder / (name + ".key")).string(), "-out", (folder / (name + ".pem")).string()},
            folder / "openssl.log");
}

// A server key and certificate for 127.0.0.1 and localhost, signed by the named CA.
TestCertificates::ServerIdentity makeServer(const fs::path& folder, const std::string& name,
                                            const std::string& authority) {
    fs::path key = folder / (name + ".key");
    fs::path request = folder / (name + ".csr");
    fs::path certificate = folder / (name + ".pem");
    fs::path extensions = folder / (name + ".ext");
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before openssl reads it. Clients match the address against subjectAltName, which is
    // why the IP entry is needed besides the common name.
    std::ofstream(extensions) << "basicConstraints=CA:FALSE\n"
                                 "keyUsage=digitalSignature,keyEncipherment\n"
                                 "extendedKeyUsage=serverAuth\n"
                                 "subjectAltName=IP:127.0.0.1,DNS:localhost\n";
    openssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-subj",
             "/CN=127.0.0.1", "-keyout", key.string(), "-out", request.string()},
            folder / "openssl.log");
    // Signs the request with the authority's key; -CAcreateserial makes the serial number file
    // when there is none yet.
    openssl(
        {"x509", "-req", "-in", request.string(), "-CA", (folder / (authority + ".pem")).string(),
         "-CAkey", (folder / (authority + ".key")).string(), "-CAcreateserial", "-days", "2",
         "-extfile", extensions.string(), "-out", certificate.string()},
        folder / "openssl.log");
    return {certificate.string(), key.string()};
}

}  // namespace

const TestCertificates& TestCertificates::shared() {
    // Built on the first call, once even with several threads; if the constructor throws, the next
    // call tries again.
    static const TestCertificates certificates;
    return certificates;
}

TestCertificates::TestCertificates() : folder_("quenzo-certs") {
    makeAuthority(folder_.path(), "ca", "Quenzo Test CA");
    makeAuthority(folder_.path(), "stranger-ca", "Quenzo Untrusted Test CA");
    caFile_ = (folder_.path() / "ca.pem").string();
    trusted_ = makeServer(folder_.path(), "server", "ca");
    untrusted_ = makeServer(folder_.path(), "stranger", "stranger-ca");
}

}  // namespace quenzo::test
