// A server router for tests of the rules that ask the servers: it notes
// every request addressed to a server that reaches it, in order, and by
// default goes no further (the servers decide nothing), so a test sees what
// the rules asked.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/event.h"
#include "military/server.h"

namespace test {

struct ServerRequest {
    std::uint16_t type = 0;
    CKVID server;
    std::vector<std::uint8_t> data;
};

inline std::vector<ServerRequest>& ServerRequestLog() {
    static std::vector<ServerRequest> log;
    return log;
}
inline const std::vector<ServerRequest>& GetServerRequests() { return ServerRequestLog(); }
inline void ResetServerRequests() { ServerRequestLog().clear(); }

class RecordingServer : public CKVServer {
public:
    // forward: the request then goes on to the servers.
    explicit RecordingServer(bool forward = false) : forward_(forward) {}

    int HandleEvent(CKVEvent* event) override {
        if (event != nullptr && event->GetTarget().type == kIdTypeServer) {
            ServerRequest request;
            request.type = event->GetType();
            request.server = event->GetTarget();
            request.data.resize(event->GetDataSize());
            event->WriteData(request.data.data());
            ServerRequestLog().push_back(std::move(request));
            if (onRequest) onRequest(ServerRequestLog().back());
        }
        return forward_ ? CKVServer::HandleEvent(event) : 0;
    }

    // What a test has a request do here (as the server would), once noted.
    std::function<void(const ServerRequest&)> onRequest;

private:
    bool forward_;
};

}  // namespace test
