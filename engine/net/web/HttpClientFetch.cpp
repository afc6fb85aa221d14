/*
 * Runs GET requests through the browser's fetch() and hands their outcomes to HttpRequest objects.
 * get() starts a transfer in the page under a fresh number and keeps the matching request in
 * transfers_; the page's asynchronous code then fills an entry with the same number. Nothing
 * reaches the C++ side until pump() asks for each entry's state, copies out the result, ends the
 * request and deletes the entry. The two maps are therefore kept in step by number: an entry must
 * stay in the page until its last read, and must be forgotten after it.
 */
#include "engine/net/web/HttpClientFetch.h"

#include "engine/core/Log.h"
#include "engine/core/OutsideText.h"
#include "engine/net/MakeHttpClient.h"

#include <emscripten.h>
#include <fmt/format.h>

#include <cstdlib>
#include <string_view>

namespace quenzo::engine {

namespace {

// The page keeps each transfer in Module.engineFetches until the client takes its outcome:
// {done, status, error, body (Uint8Array), headers ("name: value" lines)}. The address rules
// run here too, on the browser's own parse of the address, so what is checked is what is fetched.
// clang-format off
EM_JS(void, engine_fetch_start, (int id, const char* urlText, double maxBytes, int allowLoopback,
                                 double totalMs, double stallMs, const char* stallText), {
    const fetches = Module.engineFetches || (Module.engineFetches = new Map());
    const entry = {done: false, tooLarge: false, status: 0, error: "", body: null, headers: ""};
    fetches.set(id, entry);
    const fail = (text) => { if (!entry.done) { entry.done = true; entry.error = text; } };
    const stalled = UTF8ToString(stallText);
    const refusal = (address) => {
        let url;
        try { url = new URL(address); } catch (e) { return "not a valid address"; }
        const scheme = url.protocol.slice(0, -1);
        const host = url.hostname;
        if (scheme !== "https" && !(scheme === "http" && allowLoopback)) {
            return "only https addresses are allowed";
        }
        if (scheme === "http" && host !== "127.0.0.1") {
            return "plain http is allowed only to 127.0.0.1";
        }
        for (const domain of ["example", "invalid"]) {
            // The dot keeps the match to whole labels: "icons.example" is refused, "myexample" is
            // not.
            if (host === domain || host.endsWith("." + domain)) {
                return "a placeholder address; set the real one in the settings";
            }
        }
        return "";
    };
    const address = UTF8ToString(urlText);
    const refused = refusal(address);
    if (refused) {
        // The refusal is stored like any other failure, so the caller learns of it from a later
        // pump(), not from get(). No timer runs yet and entry.abort is not set, which is why
        // engine_fetch_forget tests for it.
        fail("address refused: " + refused);
        return;
    }
    const abort = new AbortController();
    entry.abort = (text) => { fail(text); abort.abort(); };
    const timer = setTimeout(() => entry.abort("timed out after " + totalMs / 1000 + " s"),
                             totalMs);
    // Restarted whenever anything arrives (the answer's head, then each part of its body).
    let stallTimer = 0;
    const progressed = () => {
        clearTimeout(stallTimer);
        stallTimer = setTimeout(() => entry.abort(stalled), stallMs);
    };
    progressed();
    const tooLarge = "body larger than " + maxBytes + " bytes";
    const bodyTooLarge = () => { entry.tooLarge = true; return new Error(tooLarge); };
    (async () => {
        const response = await fetch(address, {signal: abort.signal, credentials: "omit",
                                               cache: "no-store", redirect: "follow"});
        progressed();
        if (response.redirected && refusal(response.url)) {
            // The throw ends in the catch below, which records this text as the transfer's error.
            throw new Error("redirect to " + response.url + " refused: " + refusal(response.url));
        }
        const declared = Number(response.headers.get("content-length"));
        if (declared > maxBytes) {
            // This is only an early way out. A missing content-length reads as 0 and an unreadable
            // one as NaN, neither of which is over the limit, so the count of received bytes below
            // still has to hold it.
            throw bodyTooLarge();
        }
        const parts = [];
        let length = 0;
        const reader = response.body ? response.body.getReader() : null;
        while (reader) {
            const {done, value} = await reader.read();
            if (done) break;
            progressed();
            length += value.length;
            // Tested before the part is kept: with a limit of 100, parts of 60 and 50 bytes stop
            // at 110 and the second is never stored. A body of exactly the limit passes.
            if (length > maxBytes) {
                reader.cancel();
                throw bodyTooLarge();
            }
            parts.push(value);
        }
        const body = new Uint8Array(length);
        let at = 0;
        for (const part of parts) { body.set(part, at); at += part.length; }
        let headers = "";
        response.headers.forEach((value, name) => { headers += name + ": " + value + "\n"; });
        if (!entry.done) {
            // A time-out may have ended the entry while the last part was on its way; the outcome
            // recorded first is kept.
            entry.done = true;
            entry.status = response.status;
            entry.body = body;
            entry.headers = headers;
        }
    })().catch((error) => fail(error && error.message ? error.message : String(error)))
        .finally(() => { clearTimeout(timer); clearTimeout(stallTimer); });
});

// 0 while running; 1 ended with a response; 2 ended with a network error; 3 stopped because
// the body grew past its limit.
EM_JS(int, engine_fetch_state, (int id), {
    const entry = Module.engineFetches.get(id);
    if (!entry || !entry.done) return 0;
    if (!entry.error) return 1;
    return entry.tooLarge ? 3 : 2;
});

// This and the two body functions below expect an entry in state 1: a forgotten number has no
// entry, and a failed transfer's body is still null.
EM_JS(int, engine_fetch_status, (int id), { return Module.engineFetches.get(id).status; });

EM_JS(int, engine_fetch_body_length, (int id), {
    return Module.engineFetches.get(id).body.length;
});

// Writes the whole body, so the caller must first make room for engine_fetch_body_length bytes.
EM_JS(void, engine_fetch_copy_body, (int id, unsigned char* into), {
    HEAPU8.set(Module.engineFetches.get(id).body, into);
});

// Text the caller frees: the error, or the headers as "name: value" lines.
EM_JS(char*, engine_fetch_text, (int id, int headers), {
    const entry = Module.engineFetches.get(id);
    const text = headers ? entry.headers : entry.error;
    const size = lengthBytesUTF8(text) + 1;
    const memory = _malloc(size);
    stringToUTF8(text, memory, size);
    return memory;
});

// On cancel the entry is marked failed before the fetch is aborted, so the rejection that follows
// changes nothing. The running code keeps its own reference to the entry and can finish after it
// has left the map.
EM_JS(void, engine_fetch_forget, (int id, int cancel), {
    const entry = Module.engineFetches.get(id);
    if (entry && cancel && !entry.done && entry.abort) entry.abort("cancelled");
    Module.engineFetches.delete(id);
});
// clang-format on

std::string takeText(int id, bool headers) {
    char* text = engine_fetch_text(id, headers ? 1 : 0);
    std::string copy(text);
    // The page took this memory with _malloc, from the same heap std::free gives back to.
    std::free(text);
    return copy;
}

std::vector<std::pair<std::string, std::string>> headerLines(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> headers;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // Only the first ": " splits the line, so "etag: a: b" gives the name "etag" and the value
        // "a: b". A line without one is skipped.
        const std::size_t colon = line.find(": ");
        if (colon != std::string_view::npos) {
            headers.emplace_back(std::string(line.substr(0, colon)),
                                 std::string(line.substr(colon + 2)));
        }
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return headers;
}

}  // namespace

HttpClientFetch::HttpClientFetch(HttpClientFetchOptions options, ExternalWork externalWork)
    : options_(options), externalWork_(std::move(externalWork)) {}

// Callers may still hold these requests, so each is ended here; otherwise one waiting on isDone()
// would wait for ever.
HttpClientFetch::~HttpClientFetch() {
    for (auto& [id, transfer] : transfers_) {
        engine_fetch_forget(id, 1);
        transfer.request->failWithNetworkError("the client was shut down");
    }
}

std::shared_ptr<HttpRequest> HttpClientFetch::get(const std::string& url,
                                                  const HttpLimits& limits) {
    auto request = std::make_shared<HttpRequest>(url);
    const int id = nextId_++;
    const std::string stalled =
        fmt::format("stalled: nothing received for {} s", options_.stallSeconds);
    // Seconds become the milliseconds that setTimeout takes. The page copies both strings during
    // this call, so they need not outlive it.
    engine_fetch_start(id, url.c_str(), static_cast<double>(limits.maxBodyBytes),
                       options_.allowLoopbackHttp ? 1 : 0, limits.totalSeconds * 1000.0,
                       options_.stallSeconds * 1000.0, stalled.c_str());
    // The work scope lives in the Transfer, so it lasts until pump() has dealt with the outcome or
    // the client is destroyed.
    transfers_.emplace(id, Transfer{request, externalWork_.begin()});
    return request;
}

void HttpClientFetch::pump() {
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        const int id = it->first;
        const int state = engine_fetch_state(id);
        if (state == 0) {
            ++it;
            continue;
        }
        // Taken out of the map before the request is ended, so inFlight() no longer counts it. The
        // erase also gives the next position, since the old iterator is gone.
        Transfer transfer = std::move(it->second);
        it = transfers_.erase(it);
        if (state == 2 || state == 3) {
            const std::string error = takeText(id, false);
            Log::warning("[net] GET {} failed: {}", OutsideText::escaped(transfer.request->url()),
                         OutsideText::escaped(error));
            if (state == 3) {
                transfer.request->failWithBodyTooLarge(error);
            } else {
                transfer.request->failWithNetworkError(error);
            }
        } else {
            HttpResponse response;
            response.status = engine_fetch_status(id);
            // Sized first, because the page writes straight into this buffer.
            response.body.resize(static_cast<std::size_t>(engine_fetch_body_length(id)));
            engine_fetch_copy_body(id, response.body.data());
            response.headers = headerLines(takeText(id, true));
            // Only the log line depends on this test; the request still ends with a response and
            // keeps its body and headers.
            if (response.status < 200 || response.status > 299) {
                Log::warning("[net] GET {} answered HTTP {}",
                             OutsideText::escaped(transfer.request->url()), response.status);
            }
            transfer.request->finishWithResponse(std::move(response));
        }
        // Comes after every read of the entry, since it deletes it. Without it the page would hold
        // each body for as long as it is open.
        engine_fetch_forget(id, 0);
    }
}

std::size_t HttpClientFetch::inFlight() const {
    return transfers_.size();
}

std::unique_ptr<HttpClient> makeHttpClient(const HttpClientSetup& setup,
                                           ExternalWork externalWork) {
    // The stall limit is not part of the setup, so it keeps its default of 15 seconds.
    return std::make_unique<HttpClientFetch>(
        HttpClientFetchOptions{.allowLoopbackHttp = setup.allowLoopbackHttp},
        std::move(externalWork));
}

}  // namespace quenzo::engine
