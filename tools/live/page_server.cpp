/*
 * Serves the compiled-in page, script and style, and answers the page's JSON requests from a
 * Documents object. The constructor installs the headers, the host check and the routes; bind then
 * claims a port, and serve handles requests until stop is called. bind has to succeed before
 * serve, because the host check compares each request with the port stored there. The JSON routes
 * check their parameters, pass them to Documents and turn an empty result into a 404. Handlers may
 * run on several threads at once and rely on the lock inside Documents.
 */
#include "tools/live/page_server.h"

#include <httplib.h>

#include <string>

#include "tools/cli/options.h"
#include "tools/live/live_limits.h"

namespace zodraw {

// The page and its script and style, compiled in (tools/live/page/).
extern const unsigned char kLivePage[];
// The arrays are declared without a length, so sizeof cannot be used on them here and each needs
// its size beside it.
extern const std::size_t kLivePageSize;
extern const unsigned char kLiveScript[];
extern const std::size_t kLiveScriptSize;
extern const unsigned char kLiveStyle[];
extern const std::size_t kLiveStyleSize;

namespace live {

namespace {

// The explicit size makes the copy independent of a terminating zero, and a zero byte inside would
// not cut it short.
std::string embedded(const unsigned char* bytes, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(bytes), size);
}

// The page loads nothing but its own script, style and the drawings'
// images (data URLs inside the SVG), and no other site may frame it.
const char kContentPolicy[] =
    // The drawings' SVG sets image smoothing in style attributes.
    "default-src 'none'; script-src 'self'; style-src 'self'; style-src-attr 'unsafe-inline'; img-src 'self' data:; connect-src 'self'; "
    "frame-ancestors 'none'; base-uri 'none'; form-action 'none'";

// A request's whole-number parameter, or false.
bool numberParameter(const httplib::Request& request, const char* name, long& value) {
    // A missing and a malformed parameter both give false. What that means is up to the caller:
    // modeOf keeps its default, while the routes answer 400 for parameters they require.
    if (!request.has_param(name)) return false;
    return parseNonNegative(request.get_param_value(name), value);
}

}  // namespace

// Keeps the server library's types out of the header. The documents are held by reference and must
// outlive the server.
class PageServer::Impl {
public:
    Impl(Documents& documents, Mode startMode) : documents_(documents), startMode_(startMode) {}

    httplib::Server server;
    Documents& documents_;
    Mode startMode_;
};

PageServer::PageServer(Documents& documents, Mode startMode) : impl_(std::make_unique<Impl>(documents, startMode)) {
    httplib::Server& server = impl_->server;
    // Ctrl-C waits for the connections that are kept open between requests;
    // the page asks several times a second, so a short wait loses nothing.
    server.set_keep_alive_timeout(kKeepAliveSeconds);
    // Set once here for the page, the assets and the JSON alike. With no-store the browser keeps
    // no copy, so a reload cannot show an old state.
    server.set_default_headers({{"Content-Security-Policy", kContentPolicy},
                                {"X-Content-Type-Options", "nosniff"},
                                {"Referrer-Policy", "no-referrer"},
                                {"Cache-Control", "no-store"}});
    // Only requests for this server by its loopback name: a page of another
    // site that a rebound DNS name points here is answered with nothing.
    server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        const std::string host = request.get_header_value("Host");
        const std::string port = std::to_string(port_);
        if (host == std::string(kLoopbackAddress) + ":" + port || host == "localhost:" + port)
            return httplib::Server::HandlerResponse::Unhandled;
        response.status = 403;
        response.set_content("zodraw view answers only requests for " + std::string(kLoopbackAddress) + ":" + port + "\n",
                             "text/plain; charset=utf-8");
        return httplib::Server::HandlerResponse::Handled;
    });
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        // The handler also sees the 403 from the host check, which already has its text; the test
        // keeps that from being replaced. The routes below set only a status and get their text
        // here.
        if (response.body.empty())
            response.set_content(response.status == 404 ? "zodraw view serves its page and the named files only\n"
                                                        : "bad request\n",
                                 "text/plain; charset=utf-8");
    });

    // The handlers run long after the constructor has returned, so each captures its own copy of
    // the text instead of a reference to these locals.
    const std::string page = embedded(kLivePage, kLivePageSize);
    const std::string script = embedded(kLiveScript, kLiveScriptSize);
    const std::string style = embedded(kLiveStyle, kLiveStyleSize);
    server.Get("/", [page](const httplib::Request&, httplib::Response& response) {
        response.set_content(page, "text/html; charset=utf-8");
    });
    server.Get("/live.js", [script](const httplib::Request&, httplib::Response& response) {
        response.set_content(script, "text/javascript; charset=utf-8");
    });
    server.Get("/live.css", [style](const httplib::Request&, httplib::Response& response) {
        response.set_content(style, "text/css; charset=utf-8");
    });

    // Files are named by their place on the command line, never by a path.
    Impl* impl = impl_.get();
    // Each request starts from the start mode and overrides only what it names: "viewport=0" turns
    // the viewport off, leaving it out keeps the setting. Nothing is stored, so two pages can show
    // different modes at once.
    auto modeOf = [impl](const httplib::Request& request) {
        Mode mode = impl->startMode_;
        long value = 0;
        if (numberParameter(request, "viewport", value)) mode.viewport = value != 0;
        if (numberParameter(request, "3d", value)) mode.threeDimensional = value != 0;
        return mode;
    };
    server.Get("/api/files", [impl](const httplib::Request&, httplib::Response& response) {
        response.set_content(impl->documents_.filesJson(impl->startMode_), "application/json");
    });
    server.Get("/api/state", [impl, modeOf](const httplib::Request& request, httplib::Response& response) {
        long file = 0;
        // Without a valid file number there is no file to fall back on, so the request is refused
        // before Documents is asked and its lock taken.
        if (!numberParameter(request, "file", file)) {
            response.status = 400;
            return;
        }
        // No range check is needed before the call: an index past the last file makes stateJson
        // return an empty string, answered below as 404.
        const std::string json = impl->documents_.stateJson(static_cast<std::size_t>(file), modeOf(request));
        if (json.empty()) {
            response.status = 404;
            return;
        }
        response.set_content(json, "application/json");
    });
    server.Get("/api/pick", [impl, modeOf](const httplib::Request& request, httplib::Response& response) {
        long file = 0, x = 0, y = 0;
        // The file and both coordinates are required, while the mode parameters stay optional. A
        // point outside the drawing is no error here: it comes back as a normal answer with an
        // empty id list.
        if (!numberParameter(request, "file", file) || !numberParameter(request, "x", x) ||
            !numberParameter(request, "y", y)) {
            response.status = 400;
            return;
        }
        const std::string json = impl->documents_.pickJson(static_cast<std::size_t>(file), modeOf(request), x, y);
        if (json.empty()) {
            response.status = 404;
            return;
        }
        response.set_content(json, "application/json");
    });
}

// Defined here because deleting Impl needs its complete type, which the header only declares.
PageServer::~PageServer() = default;

bool PageServer::bind(long port, std::string& error) {
    httplib::Server& server = impl_->server;
    if (port == 0) {
        // The library picks a free port and returns its number, or a negative value on failure.
        // That number must be stored: with port_ left at 0 the host check would refuse the page's
        // own requests.
        const int bound = server.bind_to_any_port(kLoopbackAddress);
        if (bound > 0) {
            port_ = bound;
            return true;
        }
        error = std::string("cannot listen on any port of ") + kLoopbackAddress;
        return false;
    }
    if (!server.bind_to_port(kLoopbackAddress, static_cast<int>(port))) {
        error = "cannot listen on " + std::string(kLoopbackAddress) + ":" + std::to_string(port) +
                ": the port is in use or not allowed; give another --port, or leave --port out for a free one";
        return false;
    }
    // Stored only after the bind has succeeded, so port() does not report a port that was refused.
    port_ = port;
    return true;
}

// Blocks the calling thread until the server is stopped, and works only on the socket that bind
// has opened.
void PageServer::serve() { impl_->server.listen_after_bind(); }

// Has to come from another thread than the one inside serve, which is busy until this takes
// effect. Connections kept open between requests can delay the end by up to kKeepAliveSeconds.
void PageServer::stop() { impl_->server.stop(); }

}  // namespace live
}  // namespace zodraw
