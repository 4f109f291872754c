// A small HTTP/1.1 server on 127.0.0.1 for the HTTP tests: it listens on a
// free port, serves each connection on its own thread with the handler the
// test gives, and closes every connection after one response.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct HttpTestRequest {
    std::string method, path, headers, body;  // headers: the raw header block
};

struct HttpTestResponse {
    int status = 200;
    std::string reason = "OK";
    std::vector<std::string> headers;  // "Name: value" lines
    std::string body;
    int delayMs = 0;  // wait before answering (the server's stop cuts it short)
};

class HttpTestServer {
public:
    using Handler = std::function<HttpTestResponse(const HttpTestRequest&)>;

    explicit HttpTestServer(Handler handler) : handler_(std::move(handler)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(fd_, (sockaddr*)&addr, sizeof addr);
        ::listen(fd_, 16);
        socklen_t length = sizeof addr;
        ::getsockname(fd_, (sockaddr*)&addr, &length);
        port_ = ntohs(addr.sin_port);
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }

    ~HttpTestServer() {
        stop_ = true;
        acceptor_.join();
        std::vector<std::thread> connections;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            connections.swap(connections_);
        }
        for (std::thread& t : connections) t.join();
        ::close(fd_);
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int Port() const { return port_; }

    std::vector<HttpTestRequest> Requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    void AcceptLoop() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) continue;
            std::lock_guard<std::mutex> lock(mutex_);
            connections_.emplace_back([this, client] { Serve(client); });
        }
    }

    bool ReadMore(int client, std::string* data) {
        pollfd p{client, POLLIN, 0};
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!stop_ && std::chrono::steady_clock::now() < until) {
            if (::poll(&p, 1, 20) <= 0) continue;
            char chunk[4096];
            ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
            if (n <= 0) return false;
            data->append(chunk, (size_t)n);
            return true;
        }
        return false;
    }

    void Serve(int client) {
        std::string data;
        size_t end;
        while ((end = data.find("\r\n\r\n")) == std::string::npos)
            if (!ReadMore(client, &data)) return (void)::close(client);
        HttpTestRequest request;
        std::string head = data.substr(0, end);
        size_t lineEnd = head.find("\r\n");
        std::string first = head.substr(0, lineEnd);
        request.method = first.substr(0, first.find(' '));
        request.path = first.substr(first.find(' ') + 1);
        request.path = request.path.substr(0, request.path.find(' '));
        request.headers = lineEnd == std::string::npos ? "" : head.substr(lineEnd + 2);
        size_t length = 0;
        for (const char* name : {"content-length: ", "Content-Length: "}) {
            size_t at = request.headers.find(name);
            if (at != std::string::npos) length = std::strtoul(request.headers.c_str() + at + 16, nullptr, 10);
        }
        request.body = data.substr(end + 4);
        while (request.body.size() < length && ReadMore(client, &request.body)) {}
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(request);
        }
        HttpTestResponse response = handler_(request);
        for (int waited = 0; waited < response.delayMs && !stop_; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n";
        for (const std::string& h : response.headers) out += h + "\r\n";
        out += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n";
        out += response.body;
        ::send(client, out.data(), out.size(), MSG_NOSIGNAL);
        ::shutdown(client, SHUT_WR);
        ::close(client);
    }

    Handler handler_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::vector<HttpTestRequest> requests_;
};
