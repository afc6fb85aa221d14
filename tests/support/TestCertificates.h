// TestCertificates: throw-away certificate authorities and server certificates for 127.0.0.1,
// made with the openssl command the first time a test asks, and removed when the tests end.
//
// The trusted pair is signed by the CA that tests hand to the client as its CA file; the
// untrusted pair is signed by a second CA that no client is told about.
#pragma once

#include "tests/support/ScratchFolder.h"

#include <string>

namespace quenzo::test {

class TestCertificates {
public:
    struct ServerIdentity {
        std::string certificate;
        std::string key;
    };

    static const TestCertificates& shared();

    // The CA to trust (PEM file).
    const std::string& caFile() const { return caFile_; }
    // For 127.0.0.1 and localhost, signed by caFile().
    const ServerIdentity& trusted() const { return trusted_; }
    // For 127.0.0.1 and localhost, signed by a CA nobody trusts.
    const ServerIdentity& untrusted() const { return untrusted_; }

private:
    TestCertificates();

    ScratchFolder folder_;
    std::string caFile_;
    ServerIdentity trusted_;
    ServerIdentity untrusted_;
};

}  // namespace quenzo::test
