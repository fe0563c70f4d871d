/*
 * Runs HTTP requests side by side on one libcurl multi handle without blocking the caller. Send
 * builds a Transfer and attaches its easy handle, or parks the transfer in the refused list when
 * the address does not parse. Pump lets libcurl do the work that is ready, during which WriteBody
 * and WriteHeader fill the response inside the Transfer. Finish then maps libcurl's result to an
 * HttpError, and Pump runs the callbacks last.
 */
#include "engine/net/CurlHttpClient.h"

#include "engine/net/HttpTrace.h"
#include "engine/net/HttpUrl.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace furnish::net {

// Owns everything libcurl points into while the request runs: the body, the header list and the
// response being filled. The lists hold it by unique_ptr, so its address, which libcurl keeps as
// user data, stays the same when a vector grows or erases.
struct CurlHttpClient::Transfer {
    HttpRequest request;
    HttpCallback onDone;
    std::shared_ptr<HttpRequestState> state;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    HttpResponse response;
    bool overCap = false;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();

    // A refused transfer never got an easy handle, hence the test; the header list may be null,
    // which libcurl accepts. The easy handle goes first because it still refers to the list.
    ~Transfer() {
        if (easy) {
            curl_easy_cleanup(easy);
        }
        curl_slist_free_all(headerList);
    }
};

namespace {
void InitialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Takes one chunk of the body. With the default cap of 1048576 and 1048000 bytes stored, a chunk
// of 576 still fits, while one of 577 is refused whole. The overCap flag lets Finish tell this
// refusal from other write errors.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<CurlHttpClient::Transfer*>(user);
    const std::size_t bytes = size * count;
    std::string& body = transfer->response.body;
    if (body.size() + bytes > transfer->request.maxBodyBytes) {
        transfer->overCap = true;
        return 0; // ends the transfer with a write error
    }
    body.append(data, bytes);
    return bytes;
}

// libcurl passes one header line per call. Lines without a colon, such as the blank line that ends
// the headers, are skipped but still reported as consumed, since a smaller count would end the
// transfer.
std::size_t WriteHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<CurlHttpClient::Transfer*>(user);
    const std::size_t bytes = size * count;
    std::string_view line(data, bytes);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new response begins (after a redirect or a 100 Continue): only the last one counts.
        transfer->response.headers.clear();
        return bytes;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        return bytes;
    }
    std::string name(line.substr(0, colon));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Only the first colon splits, so a value such as "10:30" stays whole. Trimming also takes off
    // the line's closing CR and LF.
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front()))) {
        value.remove_prefix(1);
    }
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) {
        value.remove_suffix(1);
    }
    transfer->response.headers.emplace_back(std::move(name), std::string(value));
    return bytes;
}

long Milliseconds(double seconds) {
    return std::max(1L, static_cast<long>(seconds * 1000.0));
}
} // namespace

CurlHttpClient::CurlHttpClient() {
    InitialiseCurlOnce();
    _multi = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
    // Easy handles must leave the multi handle before they are cleaned up, and the multi handle
    // goes last. No callback runs for requests still open here.
    for (auto& transfer : _transfers) {
        curl_multi_remove_handle(static_cast<CURLM*>(_multi), transfer->easy);
    }
    _transfers.clear();
    curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

HttpRequestHandle CurlHttpClient::Send(HttpRequest request, HttpCallback onDone) {
    auto transfer = std::make_unique<Transfer>();
    transfer->state = std::make_shared<HttpRequestState>();
    transfer->onDone = std::move(onDone);
    transfer->request = std::move(request);
    // The handle shares the state with the transfer. A caller that discards the returned handle
    // cancels the request at once.
    HttpRequestHandle handle(transfer->state);
    const HttpRequest& sent = transfer->request;
    if (!ParseHttpUrl(sent.url)) {
        transfer->response.error = HttpError::InvalidUrl;
        _refused.push_back(std::move(transfer));
        return handle;
    }

    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, sent.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    // Five redirects are followed; a sixth ends the transfer, and Finish reports it as
    // BadRedirect.
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!_certificateFile.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, _certificateFile.c_str());
    }
    // Keeps libcurl from using signals for its time-outs, which would disturb a program with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(sent.connectTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(sent.totalTimeoutSeconds));
    // A declared length over the cap ends the transfer before any of the body is read.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sent.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WriteHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    // Lets Pump get from a finished easy handle back to its Transfer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    if (sent.method == HttpMethod::Post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The explicit size lets the body contain zero bytes. libcurl does not copy the data given
        // as POSTFIELDS, so the request must stay unchanged in the Transfer until the transfer
        // ends.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(sent.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, sent.body.c_str());
    }
    for (const auto& [name, value] : sent.headers) {
        transfer->headerList = curl_slist_append(transfer->headerList, (name + ": " + value).c_str());
    }
    if (sent.method == HttpMethod::Post) {
        // No "Expect: 100-continue" round trip for the small bodies the services send.
        transfer->headerList = curl_slist_append(transfer->headerList, "Expect:");
    }
    if (transfer->headerList) {
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);
    }
    curl_multi_add_handle(static_cast<CURLM*>(_multi), easy);
    _transfers.push_back(std::move(transfer));
    return handle;
}

// Only detaches the easy handle; the memory goes when the unique_ptr that owns the transfer lets
// go, which must come afterwards.
void CurlHttpClient::Drop(Transfer& transfer) {
    curl_multi_remove_handle(static_cast<CURLM*>(_multi), transfer.easy);
}

// Moves the response out of the transfer and adds the time and outcome. It reads the status from
// the easy handle, so it must run while that handle still exists.
HttpResponse CurlHttpClient::Finish(Transfer& transfer, int curlCode) {
    HttpResponse response = std::move(transfer.response);
    response.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - transfer.started)
            .count();
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_OK:
        response.error = HttpError::None;
        break;
    case CURLE_OPERATION_TIMEDOUT:
        response.error = HttpError::Timeout;
        break;
    // A length declared over the cap ends here; a body that outgrows the cap without declaring it
    // ends as a write error with overCap set.
    case CURLE_FILESIZE_EXCEEDED:
        response.error = HttpError::BodyTooLarge;
        break;
    case CURLE_WRITE_ERROR:
        response.error = transfer.overCap ? HttpError::BodyTooLarge : HttpError::Network;
        break;
    case CURLE_TOO_MANY_REDIRECTS:
        response.error = HttpError::BadRedirect;
        break;
    case CURLE_UNSUPPORTED_PROTOCOL:
        // The first address was checked to be http or https, so this came from a redirect.
        response.error = HttpError::BadRedirect;
        break;
    default:
        response.error = HttpError::Network;
        break;
    }
    if (response.error == HttpError::None) {
        response.status = static_cast<int>(status);
    } else {
        // A failed transfer may have left a status, headers or part of a body; clearing them keeps
        // a partial answer from looking like a real one.
        response.status = 0;
        response.body.clear();
        response.headers.clear();
    }
    return response;
}

void CurlHttpClient::Pump() {
    if (_transfers.empty() && _refused.empty()) {
        return;
    }
    // Callbacks run last: they may send new requests or drop other handles.
    std::vector<std::pair<std::unique_ptr<Transfer>, HttpResponse>> ended;
    for (auto& refused : _refused) {
        // Copied out so that the transfer itself, whose request the report below needs, can move
        // into the same list.
        HttpResponse response = refused->response;
        ended.emplace_back(std::move(refused), std::move(response));
    }
    _refused.clear();

    // Requests whose owner let go leave the wire first.
    for (auto it = _transfers.begin(); it != _transfers.end();) {
        if ((*it)->state->cancelled) {
            Drop(**it);
            it = _transfers.erase(it);
        } else {
            ++it;
        }
    }
    if (!_transfers.empty()) {
        int running = 0;
        curl_multi_perform(static_cast<CURLM*>(_multi), &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(static_cast<CURLM*>(_multi), &queued)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            Transfer* done = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &done);
            // The message is no longer valid once its easy handle is removed, so the transfer
            // pointer and result code are taken before Drop.
            const int code = message->data.result;
            auto it = std::find_if(_transfers.begin(), _transfers.end(),
                                   [done](const auto& transfer) { return transfer.get() == done; });
            if (it == _transfers.end()) {
                continue;
            }
            // Ownership moves out before the erase, which would otherwise destroy the transfer
            // before its report and callback.
            std::unique_ptr<Transfer> transfer = std::move(*it);
            _transfers.erase(it);
            HttpResponse response = Finish(*transfer, code);
            Drop(*transfer);
            ended.emplace_back(std::move(transfer), std::move(response));
        }
    }
    // The list is local, so a callback that calls Send changes only the member lists and not this
    // loop.
    for (auto& [transfer, response] : ended) {
        ReportHttpRequest(transfer->request, response);
        // Tested again here because an earlier callback in this loop may have cancelled this
        // request; it is reported but not called back.
        if (transfer->state->cancelled) {
            continue;
        }
        // Set before the callback, so the owner's handle no longer counts as pending inside it.
        transfer->state->finished = true;
        if (transfer->onDone) {
            transfer->onDone(response);
        }
    }
}

// Cancelled requests stay in the lists until the next pump, so they are left out: three transfers
// with one cancelled, plus one refused, count as 3.
std::size_t CurlHttpClient::InFlight() const {
    std::size_t count = 0;
    for (const auto& transfer : _transfers) {
        count += transfer->state->cancelled ? 0 : 1;
    }
    for (const auto& transfer : _refused) {
        count += transfer->state->cancelled ? 0 : 1;
    }
    return count;
}

} // namespace furnish::net
