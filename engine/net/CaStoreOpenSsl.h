// CaStoreOpenSsl: the trusted certificates, parsed once and shared by every TLS connection.
//
// Given to libcurl as a bundle, the certificates would be parsed again for each new connection,
// and that parse (well over a hundred system CAs) runs inside the client's pump on the main
// thread: a server that keeps dropping connections would cost every frame tens of milliseconds.
// HttpClientCurl makes one store when its first request goes out and hands it to each
// connection's TLS context.
// Main thread only.
#pragma once

#include <memory>
#include <string>

struct x509_store_st;

namespace quenzo::engine {

class CaStoreOpenSsl {
public:
    // Null when the text holds no certificate OpenSSL can read.
    static std::unique_ptr<CaStoreOpenSsl> fromPem(const std::string& pem);
    ~CaStoreOpenSsl();
    CaStoreOpenSsl(const CaStoreOpenSsl&) = delete;
    CaStoreOpenSsl& operator=(const CaStoreOpenSsl&) = delete;

    // Makes the store the one an OpenSSL context (an SSL_CTX) verifies its peers with.
    void installInto(void* sslContext) const;

private:
    explicit CaStoreOpenSsl(x509_store_st* store) : store_(store) {}

    x509_store_st* store_;
};

}  // namespace quenzo::engine
