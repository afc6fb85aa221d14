#include "engine/net/CaStoreOpenSsl.h"

#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <climits>

namespace quenzo::engine {

std::unique_ptr<CaStoreOpenSsl> CaStoreOpenSsl::fromPem(const std::string& pem) {
    if (pem.size() > static_cast<std::size_t>(INT_MAX)) {
        return nullptr;
    }
    BIO* text = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    if (text == nullptr) {
        return nullptr;
    }
    STACK_OF(X509_INFO)* entries = PEM_X509_INFO_read_bio(text, nullptr, nullptr, nullptr);
    BIO_free(text);
    if (entries == nullptr) {
        return nullptr;
    }
    X509_STORE* store = X509_STORE_new();
    int added = 0;
    for (int i = 0; store != nullptr && i < sk_X509_INFO_num(entries); ++i) {
        const X509_INFO* entry = sk_X509_INFO_value(entries, i);
        if (entry->x509 != nullptr && X509_STORE_add_cert(store, entry->x509) == 1) {
            ++added;
        }
    }
    sk_X509_INFO_pop_free(entries, X509_INFO_free);
    if (store == nullptr || added == 0) {
        X509_STORE_free(store);
        return nullptr;
    }
    // As libcurl sets up its own store: a trusted certificate ends the chain where it is found.
    X509_STORE_set_flags(store, X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN);
    return std::unique_ptr<CaStoreOpenSsl>(new CaStoreOpenSsl(store));
}

CaStoreOpenSsl::~CaStoreOpenSsl() {
    X509_STORE_free(store_);
}

void CaStoreOpenSsl::installInto(void* sslContext) const {
    // The context takes a reference of its own and drops the store it had.
    X509_STORE_up_ref(store_);
    SSL_CTX_set_cert_store(static_cast<SSL_CTX*>(sslContext), store_);
}

}  // namespace quenzo::engine
