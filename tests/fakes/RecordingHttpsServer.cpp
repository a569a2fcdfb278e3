#include "RecordingHttpsServer.h"

#include "ServerThread.h"

#include <httplib.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <strings.h>

namespace fakes {
namespace {

// cpp-httplib parses a multipart/form-data body into parts before a handler
// sees it; the value is disguised on arrival so that the body reaches the
// journal as the bytes that were sent, and restored in the journal.
const std::string kDisguise = "x-recorded-";

bool sameName(const std::string& a, const std::string& b)
{
    // The size check comes first, so strncasecmp compares equal lengths and "Content" does not
    // match "Content-Type".
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

std::string pathOf(const std::string& target)
{
    // "/a?b=1" gives "/a"; with no '?', find returns npos and the whole target is kept.
    return target.substr(0, target.find('?'));
}

} // namespace

std::string RecordedRequest::header(const std::string& name) const
{
    // Returns the first header whose name matches regardless of case, or an empty string when
    // there is none.
    for (const auto& [key, value] : headers)
        if (sameName(key, name))
            return value;
    return {};
}

bool RecordedRequest::hasHeader(const std::string& name) const
{
    // Tells an absent header apart from one sent with an empty value, which header() cannot.
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return sameName(h.first, name); });
}

ScriptedAnswer ScriptedAnswer::text(int status, std::string body, std::string contentType)
{
    ScriptedAnswer answer;
    answer.status = status;
    answer.headers = {{"Content-Type", std::move(contentType)}};
    answer.body = std::move(body);
    return answer;
}

ScriptedAnswer ScriptedAnswer::redirect(const std::string& location, int status)
{
    ScriptedAnswer answer;
    answer.status = status;
    answer.headers = {{"Location", location}};
    return answer;
}

ScriptedAnswer ScriptedAnswer::cutShort(std::string body, std::size_t sentBytes)
{
    ScriptedAnswer answer;
    answer.headers = {{"Content-Type", "application/octet-stream"}};
    answer.body = std::move(body);
    // The cut is clamped to the body: a 100-byte body with sentBytes 500 keeps cutAfter 100, so
    // the whole body goes out before the connection closes.
    answer.cutAfter = std::min(sentBytes, answer.body.size());
    return answer;
}

ScriptedAnswer ScriptedAnswer::cutWithoutLength(std::string body, std::size_t sentBytes)
{
    ScriptedAnswer answer = cutShort(std::move(body), sentBytes);
    // Same truncation, but with no Content-Length, so the client sees the body end with the
    // connection rather than fall short of an announced size.
    answer.announceLength = false;
    return answer;
}

ScriptedAnswer ScriptedAnswer::generated(std::size_t size)
{
    ScriptedAnswer answer;
    answer.headers = {{"Content-Type", "application/octet-stream"}};
    answer.generatedSize = size;
    return answer;
}

ScriptedAnswer ScriptedAnswer::endlessBody(int status)
{
    ScriptedAnswer answer;
    answer.status = status;
    answer.headers = {{"Content-Type", "text/plain"}};
    answer.endless = true;
    return answer;
}

struct RecordingHttpsServer::Impl {
    explicit Impl(TestCertificateAuthority& authority)
        : server(authority.serverCertificate(), authority.serverKey())
    {
    }

    httplib::SSLServer server;
    ServerThread serving; // declared after the server: it ends first
    mutable std::mutex mutex;
    std::condition_variable released;
    bool holding = false;
    bool stopping = false;
    std::vector<RecordedRequest> journal;
    // Keyed by method and query-less path; queued answers are consumed front first, while a route
    // answers every matching request until replaced.
    std::map<std::pair<std::string, std::string>, std::deque<ScriptedAnswer>> queued;
    std::map<std::pair<std::string, std::string>, ScriptedAnswer> routes;
    Responder fallback;
    RequestHook onRequest;
    // Caps how many body bytes each recorded request keeps; npos keeps them all.
    std::size_t bodyLimit = ScriptedAnswer::npos;

    RecordedRequest begin(const httplib::Request& req) const
    {
        RecordedRequest record;
        record.method = req.method;
        record.target = req.target;
        record.path = pathOf(req.target);
        for (const auto& [name, value] : req.headers) {
            // A Content-Type prefixed by the pre-routing handler is restored here, so the journal
            // shows the header as it was sent.
            const bool disguised = value.compare(0, kDisguise.size(), kDisguise) == 0;
            record.headers.emplace_back(name, disguised ? value.substr(kDisguise.size()) : value);
        }
        return record;
    }

    ScriptedAnswer answerFor(const RecordedRequest& record)
    {
        RequestHook heard;
        {
            std::lock_guard lock(mutex);
            journal.push_back(record);
            heard = onRequest;
        }
        // Outside the lock: the hook may use the server.
        if (heard)
            heard(record);
        std::unique_lock lock(mutex);
        // While holding is set the request waits here with its entry already in the journal, so a
        // test can see it in flight; stop() sets stopping and lets it through.
        released.wait(lock, [this] { return !holding || stopping; });
        const auto key = std::make_pair(record.method, record.path);
        // A queued answer is used once: with two answers queued for POST /x, the first two POSTs
        // get them in order and a third falls through to routes.
        if (auto it = queued.find(key); it != queued.end() && !it->second.empty()) {
            ScriptedAnswer answer = std::move(it->second.front());
            it->second.pop_front();
            return answer;
        }
        if (auto it = routes.find(key); it != routes.end())
            return it->second;
        if (fallback)
            return fallback(record);
        return ScriptedAnswer::text(404, "{\"error\":\"not found\"}");
    }

    static void write(const ScriptedAnswer& answer, httplib::Response& res)
    {
        res.status = answer.status;
        // Content-Type goes to the content setters rather than the header list, defaulting to
        // octet-stream; other headers are copied as given.
        std::string contentType = "application/octet-stream";
        for (const auto& [name, value] : answer.headers) {
            if (sameName(name, "Content-Type"))
                contentType = value;
            else
                res.headers.emplace(name, value);
        }
        if (answer.endless) {
            res.set_chunked_content_provider(contentType, [](std::size_t offset, httplib::DataSink& sink) {
                // Stops once kEndlessSafetyBytes have been offered, so a client that keeps reading
                // still reaches an end.
                if (offset >= ScriptedAnswer::kEndlessSafetyBytes)
                    return false;
                std::string chunk(64 * 1024, '\0');
                for (std::size_t i = 0; i < chunk.size(); ++i)
                    chunk[i] = ScriptedAnswer::generatedByte(offset + i);
                // Ends only when the client no longer reads.
                return sink.write(chunk.data(), chunk.size());
            });
        } else if (answer.generatedSize > 0) {
            // Announces generatedSize as the length and produces at most 64 KiB per call, each
            // byte computed from its absolute offset.
            res.set_content_provider(answer.generatedSize, contentType,
                                     [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                         std::string chunk(std::min<std::size_t>(length, 64 * 1024), '\0');
                                         for (std::size_t i = 0; i < chunk.size(); ++i)
                                             chunk[i] = ScriptedAnswer::generatedByte(offset + i);
                                         return sink.write(chunk.data(), chunk.size());
                                     });
        } else if (answer.cutAfter != ScriptedAnswer::npos && !answer.announceLength) {
            const std::string sent = answer.body.substr(0, answer.cutAfter);
            res.set_content_provider(contentType, [sent](std::size_t offset, httplib::DataSink& sink) {
                if (offset < sent.size())
                    sink.write(sent.data() + offset, sent.size() - offset);
                return false; // closes the connection: the body simply ends there
            });
        } else if (answer.cutAfter != ScriptedAnswer::npos) {
            const std::string body = answer.body;
            const std::size_t sent = answer.cutAfter;
            // Announces the full body size but sends only the first cutAfter bytes: a 10-byte body
            // cut after 4 announces 10, sends 4, then closes.
            res.set_content_provider(body.size(), contentType,
                                     [body, sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         if (offset < sent)
                                             sink.write(body.data() + offset, sent - offset);
                                         return false; // closes the connection before the announced end
                                     });
        } else if (!answer.body.empty() || answer.headers.end() != std::find_if(answer.headers.begin(), answer.headers.end(), [](const auto& h) { return sameName(h.first, "Content-Type"); })) {
            // Reached when the body is non-empty or a Content-Type was scripted; otherwise no
            // content is set, as for a redirect whose answer holds only a Location header.
            res.set_content(answer.body, contentType);
        }
    }

    void handleWithBody(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader)
    {
        RecordedRequest record = begin(req);
        std::size_t limit;
        {
            // The limit is read once under the lock, so one request's body is cut by a single
            // value even if it changes meanwhile.
            std::lock_guard lock(mutex);
            limit = bodyLimit;
        }
        reader([&](const char* data, std::size_t length) {
            // Keeps at most limit bytes while counting them all: with limit 4 and chunks of 3 and
            // 5 bytes, body takes 3 then 1 more, and bodySize ends at 8.
            if (record.body.size() < limit)
                record.body.append(data, std::min(length, limit - record.body.size()));
            record.bodySize += length;
            return true;
        });
        write(answerFor(record), res);
    }

    void handle(const httplib::Request& req, httplib::Response& res)
    {
        RecordedRequest record = begin(req);
        // The body cpp-httplib already read is cut to the limit the same way, and bodySize keeps
        // its full length.
        record.body = req.body.substr(0, std::min(req.body.size(), bodyLimit));
        record.bodySize = req.body.size();
        write(answerFor(record), res);
    }
};

RecordingHttpsServer::RecordingHttpsServer(TestCertificateAuthority& authority)
    : m_impl(std::make_unique<Impl>(authority))
    , m_authority(authority)
{
    httplib::Server& server = m_impl->server;
    Impl* impl = m_impl.get();
    // One request per connection, and a stalled peer frees its thread after 10 seconds of reading
    // or writing.
    server.set_keep_alive_max_count(1);
    server.set_read_timeout(10);
    server.set_write_timeout(10);
    // Runs before routing: prefixing a multipart/form-data Content-Type with kDisguise keeps
    // cpp-httplib from splitting the body into parts, so handlers read the raw bytes; Unhandled
    // passes the request on.
    server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
        // The request object is the server's own, not a constant.
        auto& headers = const_cast<httplib::Request&>(req).headers;
        for (auto& [name, value] : headers)
            if (sameName(name, "Content-Type") && value.rfind("multipart/form-data", 0) == 0)
                value = kDisguise + value;
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Methods that carry a body are registered with a content reader, which streams the body
    // through the limit; GET and OPTIONS use only the plain handler.
    const auto withBody = [impl](const httplib::Request& req, httplib::Response& res,
                                 const httplib::ContentReader& reader) { impl->handleWithBody(req, res, reader); };
    const auto plain = [impl](const httplib::Request& req, httplib::Response& res) { impl->handle(req, res); };
    server.Get(".*", plain);
    server.Post(".*", withBody);
    server.Put(".*", withBody);
    server.Patch(".*", withBody);
    server.Delete(".*", withBody);
    server.Post(".*", plain);
    server.Put(".*", plain);
    server.Patch(".*", plain);
    server.Delete(".*", plain);
    server.Options(".*", plain);
}

RecordingHttpsServer::~RecordingHttpsServer()
{
    stop();
}

bool RecordingHttpsServer::start(std::string* error)
{
    const auto fail = [error](const std::string& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!m_authority.isValid() || !m_impl->server.is_valid())
        return fail("the test certificate could not be made");
    {
        std::lock_guard lock(m_impl->mutex);
        // Cleared so that holding parks requests again after an earlier stop().
        m_impl->stopping = false;
    }
    m_port = m_impl->server.bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        return fail("no free port on 127.0.0.1");
    // ServerThread::start returns only once the listen loop runs, or reports why it ended.
    return m_impl->serving.start(m_impl->server, error);
}

void RecordingHttpsServer::stop()
{
    {
        // Requests held are let go, so that the server's threads can end.
        std::lock_guard lock(m_impl->mutex);
        m_impl->stopping = true;
    }
    // Waking parked requests before the join lets them finish, so the serving thread can be
    // joined.
    m_impl->released.notify_all();
    m_impl->serving.stop();
}

std::string RecordingHttpsServer::baseUrl() const
{
    return "https://" + hostAndPort();
}

std::string RecordingHttpsServer::hostAndPort() const
{
    return "127.0.0.1:" + std::to_string(m_port);
}

void RecordingHttpsServer::enqueue(const std::string& method, const std::string& path, ScriptedAnswer answer)
{
    std::lock_guard lock(m_impl->mutex);
    // Answers for the same method and path line up behind earlier ones.
    m_impl->queued[{method, path}].push_back(std::move(answer));
}

void RecordingHttpsServer::route(const std::string& method, const std::string& path, ScriptedAnswer answer)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->routes[{method, path}] = std::move(answer);
}

void RecordingHttpsServer::setFallback(Responder responder)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->fallback = std::move(responder);
}

void RecordingHttpsServer::setRequestHook(RequestHook hook)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->onRequest = std::move(hook);
}

void RecordingHttpsServer::setHolding(bool holding)
{
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->holding = holding;
    }
    // Turning holding off wakes the parked requests; turning it on affects only requests that
    // reach the wait afterwards.
    m_impl->released.notify_all();
}

void RecordingHttpsServer::setBodyLimit(std::size_t limit)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->bodyLimit = limit;
}

std::vector<RecordedRequest> RecordingHttpsServer::journal() const
{
    std::lock_guard lock(m_impl->mutex);
    // Returns a copy, so the caller may read it while requests keep arriving.
    return m_impl->journal;
}

std::size_t RecordingHttpsServer::requestCount() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->journal.size();
}

void RecordingHttpsServer::clearJournal()
{
    // Clears only the journal; queued answers, routes, fallback and hook stay.
    std::lock_guard lock(m_impl->mutex);
    m_impl->journal.clear();
}

} // namespace fakes
