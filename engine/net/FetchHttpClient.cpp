#include "engine/net/FetchHttpClient.h"

#include "engine/net/HttpTrace.h"
#include "engine/net/HttpUrl.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace furnish::net {

struct FetchHttpClient::Transfer {
    std::shared_ptr<HttpRequestState> state;
    HttpCallback onDone;
    HttpRequest request;
    std::vector<const char*> headerFields; // name, value, ..., null: pointers into request.headers
    emscripten_fetch_t* fetch = nullptr;   // null once closed, or for a request refused at once
    double startedMilliseconds = 0.0;
    bool ended = false; // the browser reported the outcome, or the request never left
    HttpResponse response;
};

namespace {
// Turns the browser's "Name: value\r\n" block into lower-case names and trimmed values.
HttpHeaders ResponseHeaders(emscripten_fetch_t* fetch) {
    HttpHeaders headers;
    const std::size_t length = emscripten_fetch_get_response_headers_length(fetch);
    if (length == 0) {
        return headers;
    }
    std::string block(length + 1, '\0');
    emscripten_fetch_get_response_headers(fetch, block.data(), block.size());
    char** fields = emscripten_fetch_unpack_response_headers(block.c_str());
    for (char** field = fields; field && field[0] && field[1]; field += 2) {
        std::string name(field[0]);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::string_view value(field[1]);
        while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front()))) {
            value.remove_prefix(1);
        }
        while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) {
            value.remove_suffix(1);
        }
        headers.emplace_back(std::move(name), std::string(value));
    }
    emscripten_fetch_free_unpacked_response_headers(fields);
    return headers;
}

// The browser's report, success or not: an answer with any status is a response; no status means
// the request never got one.
void Record(emscripten_fetch_t* fetch) {
    auto* transfer = static_cast<FetchHttpClient::Transfer*>(fetch->userData);
    if (!transfer || transfer->ended) {
        return; // closed by the client (an abort reports through here too)
    }
    transfer->ended = true;
    HttpResponse& response = transfer->response;
    response.milliseconds = emscripten_get_now() - transfer->startedMilliseconds;
    if (fetch->readyState == 4 && fetch->status != 0) {
        if (fetch->numBytes > transfer->request.maxBodyBytes) {
            response.error = HttpError::BodyTooLarge;
            return;
        }
        response.error = HttpError::None;
        response.status = fetch->status;
        response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        response.headers = ResponseHeaders(fetch);
        return;
    }
    // The browser does not say why a request failed; one that ran out its time timed out.
    const bool outOfTime = response.milliseconds >= transfer->request.totalTimeoutSeconds * 1000.0 * 0.95;
    response.error = outOfTime ? HttpError::Timeout : HttpError::Network;
}

void Close(FetchHttpClient::Transfer& transfer) {
    if (transfer.fetch) {
        transfer.ended = true; // an abort's report is not an outcome
        emscripten_fetch_t* fetch = transfer.fetch;
        transfer.fetch = nullptr;
        emscripten_fetch_close(fetch);
    }
}
} // namespace

FetchHttpClient::FetchHttpClient() = default;

FetchHttpClient::~FetchHttpClient() {
    for (auto& transfer : _transfers) {
        Close(*transfer);
    }
}

HttpRequestHandle FetchHttpClient::Send(HttpRequest request, HttpCallback onDone) {
    auto transfer = std::make_unique<Transfer>();
    transfer->state = std::make_shared<HttpRequestState>();
    transfer->onDone = std::move(onDone);
    transfer->request = std::move(request);
    transfer->startedMilliseconds = emscripten_get_now();
    HttpRequestHandle handle(transfer->state);
    const HttpRequest& sent = transfer->request;
    if (!ParseHttpUrl(sent.url)) {
        transfer->ended = true;
        transfer->response.error = HttpError::InvalidUrl;
        _transfers.push_back(std::move(transfer));
        return handle;
    }
    for (const auto& [name, value] : sent.headers) {
        transfer->headerFields.push_back(name.c_str());
        transfer->headerFields.push_back(value.c_str());
    }
    transfer->headerFields.push_back(nullptr);

    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    std::strcpy(attributes.requestMethod, sent.method == HttpMethod::Post ? "POST" : "GET");
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
    attributes.timeoutMSecs = static_cast<unsigned long>(std::max(1.0, sent.totalTimeoutSeconds * 1000.0));
    attributes.requestHeaders = transfer->headerFields.data();
    if (sent.method == HttpMethod::Post) {
        attributes.requestData = sent.body.data();
        attributes.requestDataSize = sent.body.size();
    }
    attributes.userData = transfer.get();
    attributes.onsuccess = Record;
    attributes.onerror = Record;
    transfer->fetch = emscripten_fetch(&attributes, sent.url.c_str());
    if (!transfer->fetch) {
        transfer->ended = true;
        transfer->response.error = HttpError::Network;
    }
    _transfers.push_back(std::move(transfer));
    return handle;
}

void FetchHttpClient::Pump() {
    // Callbacks run last: they may send new requests or drop other handles.
    std::vector<std::unique_ptr<Transfer>> ended;
    for (auto it = _transfers.begin(); it != _transfers.end();) {
        Transfer& transfer = **it;
        if (transfer.state->cancelled || transfer.ended) {
            // The outcome is copied out, so the browser's side of the request can go.
            Close(transfer);
            if (!transfer.state->cancelled) {
                ended.push_back(std::move(*it));
            }
            it = _transfers.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& transfer : ended) {
        ReportHttpRequest(transfer->request, transfer->response);
        if (transfer->state->cancelled) {
            continue;
        }
        transfer->state->finished = true;
        if (transfer->onDone) {
            transfer->onDone(transfer->response);
        }
    }
}

std::size_t FetchHttpClient::InFlight() const {
    return static_cast<std::size_t>(
        std::count_if(_transfers.begin(), _transfers.end(),
                      [](const auto& transfer) { return !transfer->state->cancelled; }));
}

} // namespace furnish::net
