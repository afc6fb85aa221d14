/*
 * Runs HTTP GETs on one libcurl multi handle without blocking. get() checks the address,
 * configures an easy handle and adds it to the multi handle; pump() then lets libcurl move the
 * bytes, whose callbacks fill the Transfer's response, and passes each ended transfer to finish().
 * From there a request completes, fails, or goes back through start() with a redirect's address on
 * the same easy handle. Requests that cannot start wait in a second list, so they too complete
 * from pump() and not inside get(). The trust data is built once, before the first handle is
 * configured, and has to outlive each handle that points at it.
 */
#include "engine/net/HttpClientCurl.h"

#include "engine/core/Log.h"
#include "engine/core/OutsideText.h"
#include "engine/net/CaStoreOpenSsl.h"
#include "engine/net/MakeHttpClient.h"
#include "engine/system/OutsideFile.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

namespace quenzo::engine {

namespace {

using Clock = std::chrono::steady_clock;

// An address that may be fetched, in curl's normal form, or why it may not.
struct AddressCheck {
    // Exactly one of the two is filled by checkAddress: a non-empty refusal means the address must
    // not be used, and url is then empty.
    std::string url;
    std::string refusal;
};

// Hosts under the names reserved for examples never resolve; the built-in placeholder
// addresses live there, so asking a name server about them would only be wasted traffic.
bool isReservedPlaceholder(std::string_view host) {
    for (std::string_view domain : {std::string_view("example"), std::string_view("invalid")}) {
        // The dot test keeps the match on whole labels. For "cdn.example" (11 characters, domain
        // 7) index 3 is '.', so it matches; for "myexample" index 1 is 'y', so it does not. The
        // size comparison comes first so that the index cannot wrap below zero.
        if (host == domain || (host.size() > domain.size() && host.ends_with(domain) &&
                               host[host.size() - domain.size() - 1] == '.')) {
            return true;
        }
    }
    return false;
}

AddressCheck checkAddress(const std::string& url, bool allowLoopbackHttp) {
    CURLU* parsed = curl_url();
    AddressCheck check;
    char* scheme = nullptr;
    char* host = nullptr;
    char* normal = nullptr;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) {
        check.refusal = "not a valid address";
    } else if (std::string_view(scheme) != "https" &&
               !(std::string_view(scheme) == "http" && allowLoopbackHttp)) {
        check.refusal = "only https addresses are allowed";
    } else if (curl_url_get(parsed, CURLUPART_HOST, &host, 0) != CURLUE_OK ||
               curl_url_get(parsed, CURLUPART_URL, &normal, 0) != CURLUE_OK) {
        check.refusal = "not a valid address";
    } else if (std::string_view(scheme) == "http" && std::string_view(host) != "127.0.0.1") {
        check.refusal = "plain http is allowed only to 127.0.0.1";
    } else if (isReservedPlaceholder(host)) {
        check.refusal = "a placeholder address; set the real one in the settings";
    } else {
        check.url = normal;
    }
    // The three strings belong to libcurl's allocator. They start as null and curl_free ignores
    // null, so this one exit serves each branch, however far it got.
    curl_free(scheme);
    curl_free(host);
    curl_free(normal);
    curl_url_cleanup(parsed);
    return check;
}

// CA bundles are a few hundred kilobytes; the limit keeps a device or a FIFO from being read.
std::optional<std::string> readFile(const std::string& path) {
    constexpr std::size_t kMaxBundleBytes = 16 * 1024 * 1024;
    return OutsideFile::read(path, kMaxBundleBytes).bytes;
}

// The system's CAs followed by the extra ones, as one bundle: a CA file option alone would
// replace the system's CAs instead of adding to them.
std::string systemCaBundle() {
    // The path is the default CA file libcurl was built with, and may be null. A missing or
    // unreadable file gives an empty string, which leaves the caller to go on without system CAs
    // from here.
    const char* systemBundle = curl_version_info(CURLVERSION_NOW)->cainfo;
    return systemBundle != nullptr ? readFile(systemBundle).value_or("") : std::string();
}

// An empty result means "no extra CA", whether none was configured or the file was unusable;
// loadTrust then falls back to the system's bundle alone.
std::string caBundleWith(const std::string& caFile) {
    if (caFile.empty()) {
        return {};
    }
    std::optional<std::string> extra = readFile(caFile);
    if (!extra || extra->find("-----BEGIN CERTIFICATE-----") == std::string::npos) {
        Log::warning("[net] ca_file {} holds no readable certificate; trusting the system CAs only",
                     caFile);
        return {};
    }
    std::string bundle = systemCaBundle();
    // Keeps the first BEGIN line of the extra file on a line of its own even if the system bundle
    // does not end in a newline.
    bundle += '\n';
    bundle += *extra;
    return bundle;
}

// Global initialisation belongs to the process, not to a client, so a second client must not
// repeat it. It has to come before curl_multi_init in the constructor.
void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct HttpClientCurl::Impl {
    // One request on the wire. libcurl keeps raw pointers to this object and to its errorBuffer,
    // so it must not move while its easy handle lives; that is why the list holds unique_ptrs and
    // can grow freely.
    struct Transfer {
        std::shared_ptr<HttpRequest> request;
        CURL* easy = nullptr;
        // Fixed once in get() and not renewed by redirects, so the hops share one time budget.
        Clock::time_point deadline;
        // When the last byte of a header or the body came (or the transfer started).
        Clock::time_point lastProgress;
        int redirects = 0;
        std::size_t maxBodyBytes = 0;
        bool bodyTooLarge = false;
        // What a callback threw; the transfer fails with it.
        std::string callbackFailure;
        HttpResponse response;
        char errorBuffer[CURL_ERROR_SIZE] = {};
        // Keeps the request counted as external work for as long as this object exists, or until
        // the scope is moved into a Refused entry.
        ExternalWork::Scope inFlight;
    };

    struct Refused {
        std::shared_ptr<HttpRequest> request;
        std::string errorText;
        ExternalWork::Scope inFlight;
    };

    HttpClientOptions options;
    ExternalWork work;
    // System and extra CAs together, or empty when no usable CA file was given. Handles may refer
    // to these bytes without a copy, so the string must stay unchanged once loadTrust has set it.
    std::string caBundle;
    // Parsed once for every connection, when the first request goes out (a few tens of
    // milliseconds that the first frame need not wait for); null when OpenSSL cannot read the
    // bundle, and then curl reads it itself per connection.
    std::unique_ptr<CaStoreOpenSsl> caStore;
    bool trustLoaded = false;
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers;
    // Requests that end before reaching the wire; they complete on the next pump.
    std::vector<Refused> refused;

    Impl(HttpClientOptions opts, ExternalWork externalWork)
        : options(std::move(opts)), work(std::move(externalWork)) {
        initialiseCurlOnce();
        multi = curl_multi_init();
    }

    void loadTrust() {
        if (trustLoaded) {
            return;
        }
        // Set before the work, so a bundle that cannot be read or parsed is not tried again for
        // each request.
        trustLoaded = true;
        caBundle = caBundleWith(options.caFile);
        // An empty caBundle still yields a store, made from the system's CAs. Only if that fails
        // as well does configure leave libcurl to its own default trust settings.
        caStore = CaStoreOpenSsl::fromPem(caBundle.empty() ? systemCaBundle() : caBundle);
    }

    ~Impl() {
        // Each easy handle leaves the multi handle and is freed before the multi handle itself
        // goes. The members are destroyed after this body, so caStore and caBundle are still there
        // while handles that refer to them exist. Callers may still hold the shared requests,
        // hence each is given an ending.
        for (auto& transfer : transfers) {
            curl_multi_remove_handle(multi, transfer->easy);
            curl_easy_cleanup(transfer->easy);
            transfer->request->failWithNetworkError("cancelled: the client shut down");
        }
        for (auto& entry : refused) {
            entry.request->failWithNetworkError(entry.errorText);
        }
        curl_multi_cleanup(multi);
    }

    static CURLcode onSslContext(CURL*, void* sslContext, void* store) {
        // libcurl calls this for each TLS context it sets up, before the handshake. The context
        // gets its own reference to the store, so a connection does not depend on caStore's.
        static_cast<const CaStoreOpenSsl*>(store)->installInto(sslContext);
        return CURLE_OK;
    }

    // libcurl's callbacks run inside its C frames, which an exception must never cross: each
    // catches everything, stops its transfer and leaves the reason for finish().
    static size_t onBody(char* data, size_t size, size_t count, void* user) noexcept {
        auto* transfer = static_cast<Transfer*>(user);
        try {
            return takeBody(*transfer, data, size * count);
        } catch (const std::exception& failure) {
            transfer->callbackFailure = failure.what();
        } catch (...) {
            transfer->callbackFailure = "unknown failure";
        }
        return CURL_WRITEFUNC_ERROR;
    }

    static size_t takeBody(Transfer& transfer, const char* data, size_t bytes) {
        transfer.lastProgress = Clock::now();
        std::vector<std::uint8_t>& body = transfer.response.body;
        // body.size() never exceeds the limit, so the subtraction cannot wrap, whereas adding the
        // two sizes might. With a limit of 1000 and 900 bytes held, a chunk of 100 is taken and
        // one of 101 stops the transfer. A limit of 0 admits only an empty body.
        if (bytes > transfer.maxBodyBytes - body.size()) {
            transfer.bodyTooLarge = true;
            return CURL_WRITEFUNC_ERROR;  // stops the transfer here
        }
        if (body.empty()) {
            // A declared length (already checked against the limit) is room asked for once,
            // instead of a buffer that doubles its way up and briefly holds half again as much.
            curl_off_t declared = -1;
            // Stays at -1 when the server declared no length; the vector then grows as chunks
            // arrive.
            curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
            if (declared > 0) {
                body.reserve(std::min<std::size_t>(static_cast<std::size_t>(declared),
                                                   transfer.maxBodyBytes));
            }
        }
        body.insert(body.end(), data, data + bytes);
        return bytes;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* user) noexcept {
        auto* transfer = static_cast<Transfer*>(user);
        try {
            takeHeader(*transfer, std::string_view(data, size * count));
            return size * count;
        } catch (const std::exception& failure) {
            transfer->callbackFailure = failure.what();
        } catch (...) {
            transfer->callbackFailure = "unknown failure";
        }
        return 0;  // stops the transfer
    }

    static void takeHeader(Transfer& transfer, std::string_view line) {
        transfer.lastProgress = Clock::now();
        // Each response (an interim 100, a redirect) starts with its status line; keep only the
        // headers of the last one.
        if (line.starts_with("HTTP/")) {
            transfer.response.headers.clear();
            return;
        }
        size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            return;
        }
        auto trim = [](std::string_view text) {
            size_t first = text.find_first_not_of(" \t\r\n");
            size_t last = text.find_last_not_of(" \t\r\n");
            // Text made only of blanks has no first character to find, so a header with an empty
            // value is stored with an empty string.
            return first == std::string_view::npos ? std::string_view{}
                                                   : text.substr(first, last - first + 1);
        };
        transfer.response.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                               std::string(trim(line.substr(colon + 1))));
    }

    std::shared_ptr<HttpRequest> get(const std::string& url, const HttpLimits& limits) {
        auto request = std::make_shared<HttpRequest>(url);
        AddressCheck check = checkAddress(url, options.allowLoopbackHttp);
        if (!check.refusal.empty()) {
            // The request is handed back still pending, so the caller treats a refused address
            // like any other failure that comes later.
            refused.push_back({request, "address refused: " + check.refusal, work.begin()});
            return request;
        }
        auto transfer = std::make_unique<Transfer>();
        transfer->request = request;
        transfer->inFlight = work.begin();
        transfer->maxBodyBytes = limits.maxBodyBytes;
        transfer->deadline = Clock::now() + std::chrono::milliseconds(
                                                static_cast<long>(limits.totalSeconds * 1000.0));
        transfer->easy = curl_easy_init();
        // Must precede configure, which chooses between the store and the bundle. Coming after the
        // address check, it costs nothing for a refused address.
        loadTrust();
        configure(*transfer);
        std::string problem = start(*transfer, check.url);
        if (!problem.empty()) {
            curl_easy_cleanup(transfer->easy);
            // Moving the scope carries the count over to the refused entry, so the request does
            // not drop out of the external work before pump() has completed it.
            refused.push_back({request, problem, std::move(transfer->inFlight)});
            return request;
        }
        transfers.push_back(std::move(transfer));
        return request;
    }

    // Sets what stays the same for the whole request. The address and the time left change with
    // each redirect and are set in start().
    void configure(Transfer& transfer) {
        CURL* easy = transfer.easy;
        const char* protocols = options.allowLoopbackHttp ? "http,https" : "https";
        // pump() gets only the easy handle back from libcurl; this pointer leads from it to the
        // Transfer.
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        // A second barrier below checkAddress: libcurl itself refuses other schemes.
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, protocols);
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
        // Redirects are followed here, so every new address passes checkAddress before use.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        // The first option checks the certificate chain, the second that the certificate names the
        // host asked for; either alone would accept a wrong server.
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        // Setting the callback fails when libcurl's TLS backend does not support it, and the
        // bundle is then used instead.
        if (caStore != nullptr &&
            curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &Impl::onSslContext) == CURLE_OK) {
            curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, caStore.get());
            // Nothing for curl to load: the context gets the store.
            curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
            curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
        } else if (!caBundle.empty()) {
            // The blob struct may be a local because libcurl copies it; NOCOPY applies to the
            // bytes it points to, which caBundle owns.
            curl_blob blob{caBundle.data(), caBundle.size(), CURL_BLOB_NOCOPY};
            curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
        }
        // A proxy from the environment must never see loopback traffic.
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1,localhost");
        // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(options.connectTimeoutSeconds * 1000.0));
        if (!options.userAgent.empty()) {
            curl_easy_setopt(easy, CURLOPT_USERAGENT, options.userAgent.c_str());
        }
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        // A declared length over the limit is refused before any of the body arrives.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(std::min<std::size_t>(
                             transfer.maxBodyBytes, std::numeric_limits<curl_off_t>::max())));
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    }

    // Puts the transfer on the wire for the address; otherwise says why it could not.
    std::string start(Transfer& transfer, const std::string& url) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(transfer.deadline - Clock::now());
        // The remainder is cut to whole milliseconds, and 0 must not reach CURLOPT_TIMEOUT_MS,
        // where it means no timeout at all. With a total of 60 s and 20 s spent before a redirect,
        // the next hop gets 40000 ms.
        if (left.count() <= 0) {
            return "timed out";
        }
        // Drops the redirect's own headers and body, so the caller receives only the last response
        // and the body limit applies afresh to each hop.
        transfer.response = {};
        // Otherwise a message left by an earlier hop could be reported as the reason for a later
        // failure.
        transfer.errorBuffer[0] = '\0';
        transfer.lastProgress = Clock::now();
        curl_easy_setopt(transfer.easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(transfer.easy, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
        CURLMcode added = curl_multi_add_handle(multi, transfer.easy);
        return added == CURLM_OK ? std::string() : curl_multi_strerror(added);
    }

    void fail(Transfer& transfer, const std::string& reason) {
        Log::warning("[net] GET {} failed: {}", OutsideText::escaped(transfer.request->url()),
                     OutsideText::escaped(reason));
        transfer.request->failWithNetworkError(reason);
    }

    // Ends the transfer or sends it on to its redirect; true when it is still going.
    bool finish(Transfer& transfer, CURLcode code) {
        // This and the size check come before the general one because libcurl sees only a callback
        // that stopped, and its write error would hide the real reason.
        if (!transfer.callbackFailure.empty()) {
            fail(transfer, "stopped: " + transfer.callbackFailure);
            return false;
        }
        if (transfer.bodyTooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            const std::string reason =
                fmt::format("body larger than {} bytes", transfer.maxBodyBytes);
            Log::warning("[net] GET {} failed: {}", transfer.request->url(), reason);
            transfer.request->failWithBodyTooLarge(reason);
            return false;
        }
        if (code != CURLE_OK) {
            // The buffer holds libcurl's detailed message when it wrote one; the generic text for
            // the code is the fallback.
            fail(transfer,
                 transfer.errorBuffer[0] != '\0' ? transfer.errorBuffer : curl_easy_strerror(code));
            return false;
        }
        long status = 0;
        char* location = nullptr;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        // With following switched off, libcurl gives here the absolute address it would have gone
        // to, relative Location headers already resolved. The string belongs to the easy handle;
        // checkAddress copies what start() needs.
        curl_easy_getinfo(transfer.easy, CURLINFO_REDIRECT_URL, &location);
        // A 3xx without a target, such as 304, is not a redirect here and completes as an ordinary
        // response.
        if (status >= 300 && status < 400 && location != nullptr) {
            // With a maximum of 5, the counter lets five redirects through (0 to 4) and the sixth
            // fails.
            if (transfer.redirects >= options.maxRedirects) {
                fail(transfer, "too many redirects");
                return false;
            }
            AddressCheck check = checkAddress(location, options.allowLoopbackHttp);
            if (!check.refusal.empty()) {
                fail(transfer, "redirect to " + OutsideText::escaped(location) +
                                   " refused: " + check.refusal);
                return false;
            }
            ++transfer.redirects;
            std::string problem = start(transfer, check.url);
            if (!problem.empty()) {
                fail(transfer, problem);
                return false;
            }
            return true;
        }
        transfer.response.status = static_cast<int>(status);
        // An HTTP error status also ends here: the exchange itself worked, so the caller gets the
        // status, headers and body, and only a warning is logged.
        transfer.request->finishWithResponse(std::move(transfer.response));
        if (transfer.request->isHttpError()) {
            Log::warning("[net] GET {} answered HTTP {}",
                         OutsideText::escaped(transfer.request->url()), status);
        }
        return false;
    }

    void pump() {
        for (auto& entry : refused) {
            Log::warning("[net] GET {} failed: {}", OutsideText::escaped(entry.request->url()),
                         OutsideText::escaped(entry.errorText));
            entry.request->failWithNetworkError(entry.errorText);
        }
        refused.clear();
        if (transfers.empty()) {
            return;
        }
        int running = 0;
        // Does the work that is ready now and returns; onHeader, onBody and onSslContext run
        // inside this call.
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            // Both values are copied out first, because the message is no longer valid once its
            // handle is removed from the multi handle.
            CURL* easy = message->easy_handle;
            CURLcode code = message->data.result;
            Transfer* transfer = nullptr;
            curl_easy_getinfo(easy, CURLINFO_PRIVATE, &transfer);
            // Has to come before finish(), which for a redirect adds this same handle again; a
            // handle that is still attached would be rejected.
            curl_multi_remove_handle(multi, easy);
            if (finish(*transfer, code)) {
                continue;
            }
            // The handle goes before the Transfer, since it still points into that object's
            // errorBuffer and callbacks' data.
            curl_easy_cleanup(easy);
            std::erase_if(transfers, [&](const auto& held) { return held.get() == transfer; });
        }
        // Comes last, so bytes received in this pump have renewed lastProgress and finished
        // transfers have already left the list.
        failStalled();
    }

    // Nothing for the stall limit, not even a header: nothing is coming.
    void failStalled() {
        const auto stall = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(options.stallSeconds));
        const Clock::time_point now = Clock::now();
        std::erase_if(transfers, [&](const std::unique_ptr<Transfer>& transfer) {
            // The comparison is inclusive: with the default of 15 s, a transfer silent for exactly
            // 15 s is kept and one silent for longer fails.
            if (now - transfer->lastProgress <= stall) {
                return false;
            }
            curl_multi_remove_handle(multi, transfer->easy);
            curl_easy_cleanup(transfer->easy);
            fail(*transfer,
                 fmt::format("stalled: nothing received for {} s", options.stallSeconds));
            return true;
        });
    }
};

HttpClientCurl::HttpClientCurl(HttpClientOptions options, ExternalWork externalWork)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(externalWork))) {}

// Defined here, where Impl is a complete type, because the header only declares it and unique_ptr
// needs the full type to delete it.
HttpClientCurl::~HttpClientCurl() = default;

std::shared_ptr<HttpRequest> HttpClientCurl::get(const std::string& url, const HttpLimits& limits) {
    return impl_->get(url, limits);
}

void HttpClientCurl::pump() {
    impl_->pump();
}

std::size_t HttpClientCurl::inFlight() const {
    // Refused requests count until the next pump() reports them, so a caller that waits for zero
    // does not miss their failure.
    return impl_->transfers.size() + impl_->refused.size();
}

std::unique_ptr<HttpClient> makeHttpClient(const HttpClientSetup& setup,
                                           ExternalWork externalWork) {
    // The stall limit, connect timeout and redirect maximum are not part of this setup and keep
    // the defaults of HttpClientOptions.
    return std::make_unique<HttpClientCurl>(
        HttpClientOptions{.caFile = setup.caFile,
                          .allowLoopbackHttp = setup.allowLoopbackHttp,
                          .userAgent = setup.userAgent},
        std::move(externalWork));
}

}  // namespace quenzo::engine
