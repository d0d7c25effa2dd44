// The real libcurl path against a tiny HTTP server of the test's own on 127.0.0.1.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/net/net.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// Binds 127.0.0.1 on a free port; returns the socket (listening when `listenToo`) and sets `port`.
int BindLoopback(int& port, bool listenToo) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname reads back below.
    addr.sin_port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return -1;
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    if (listenToo) listen(fd, 8);
    return fd;
}

// Answers up to `connections` requests, then stops; gives up after 5 s without a client.
class LoopbackServer {
  public:
    // Binding and listening happen before the thread starts, so port_ is set when the constructor
    // returns and an early client waits in the backlog until accept. The thread outlives the
    // constructor call, hence the copy of connections.
    explicit LoopbackServer(int connections) {
        fd_ = BindLoopback(port_, true);
        thread_ = std::thread([this, connections] {
            for (int i = 0; i < connections; ++i) {
                pollfd p{fd_, POLLIN, 0};
                // The limit applies to each wait anew. Returning here also lets the destructor's
                // join end when a test sends fewer requests than announced.
                if (poll(&p, 1, 5000) <= 0) return;
                int client = accept(fd_, nullptr, nullptr);
                if (client >= 0) Serve(client);
            }
        });
    }
    ~LoopbackServer() {
        // The thread uses fd_ until it ends, so the join has to come before the close.
        thread_.join();
        close(fd_);
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    static void Serve(int client) {
        std::string request;
        char buf[1024];
        // TCP may deliver the header in several pieces, so reading goes on until the blank line
        // that ends it or until the client stops sending.
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = recv(client, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<size_t>(n));
        }
        // For "GET /ok HTTP/1.1" the path starts at 4 and the next blank is at 7, so 7 - 4 = 3
        // characters give "/ok".
        std::string path = request.substr(4, request.find(' ', 4) - 4);
        std::string status = path == "/ok" ? "200 OK" : "404 Not Found";
        std::string body = path == "/ok" ? "pong" : "no such thing";
        // Connection: close tells the client not to reuse the socket, so each request arrives as a
        // new connection and the constructor's count is also a count of requests.
        std::string reply = "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                            "\r\nConnection: close\r\n\r\n" + body;
        // Without MSG_NOSIGNAL, a client that has already gone would raise SIGPIPE and end the
        // whole test process.
        send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
        close(client);
    }
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

class WebLoopback : public tessel::test::EngineTest {
  public:
    // Set in the constructor so that the value is in place before SetUp runs.
    WebLoopback() { offlineNetwork = false; }

  protected:
    void SetUp() override { EngineTest::SetUp(); }
    // Frames until done; bounded by count, a short pause lets the server thread answer.
    void StepUntilDone(const WebRequest& r) {
        // 3000 rounds with a pause of at least 1 ms give the transfer 3 seconds or more. The loop
        // can also end by count, so callers still have to check isDone.
        for (int i = 0; i < 3000 && !r.isDone(); ++i) {
            StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

TEST_F(WebLoopback, GetsBodiesAndStatusesThroughLibcurl) {
    // Two table cases and the probe make three connections.
    LoopbackServer server(3);
    struct Case {
        const char* path;
        WebResult result;
        long code;
        const char* text;
    } cases[] = {
        {"/ok", WebResult::Success, 200, "pong"},
        {"/missing", WebResult::ProtocolError, 404, "no such thing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto r = WebRequest::Get(server.Url(c.path));
        r->SendWebRequest();
        StepUntilDone(*r);
        ASSERT_TRUE(r->isDone());
        EXPECT_EQ(r->result(), c.result);
        EXPECT_EQ(r->responseCode(), c.code);
        EXPECT_EQ(r->downloadHandler().text(), c.text);
    }
    EXPECT_TRUE(Net::Probe(server.Url("/missing"), 3)) << "any response counts";
    EXPECT_TRUE(Net::IsReachable());
}

TEST_F(WebLoopback, RefusedConnectionIsAConnectionErrorAndMarksUnreachable) {
    int port = 0;
    int fd = BindLoopback(port, false);  // bound, never listening: connections are refused
    ASSERT_GE(fd, 0);
    std::string url = "http://127.0.0.1:" + std::to_string(port) + "/x";
    auto r = WebRequest::Get(url);
    r->SendWebRequest();
    StepUntilDone(*r);
    ASSERT_TRUE(r->isDone());
    EXPECT_EQ(r->result(), WebResult::ConnectionError);
    EXPECT_FALSE(r->error().empty());
    EXPECT_FALSE(Net::IsReachable());
    EXPECT_FALSE(Net::Probe(url, 1));
    // The failed request before it is not counted, only the call to Probe.
    EXPECT_EQ(Net::ProbeCount(), 1);
    // Holding the socket until here keeps the port taken, so no other program can start listening
    // on it during the test.
    close(fd);
}

}  // namespace
