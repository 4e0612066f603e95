/*
 * The constructor binds and listens on the caller's thread, so clients can connect as soon as it
 * returns, and then starts one thread that runs Serve. That thread takes connections one at a time
 * until accept fails. Reply, socket and port are set before it starts and only read while it runs;
 * the requests are shared under m_mutex.
 */
#pragma once
// A tiny HTTP server on 127.0.0.1 for the tests: it answers every connection
// with one fixed reply and keeps the requests it received.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CLoopbackHttpServer
{
public:
    // The reply is sent as it is, status line and headers included.
    explicit CLoopbackHttpServer(std::string reply)
        : m_reply(std::move(reply))
    {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, which getsockname reads back below.
        address.sin_port = 0;
        // On failure m_port stays 0 and no thread starts, which IsListening reports.
        if (m_socket < 0 || bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_socket, 8) != 0)
            return;
        socklen_t length = sizeof address;
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }

    ~CLoopbackHttpServer()
    {
        // Shutting the listening socket down wakes the blocked accept.
        if (m_socket >= 0)
            shutdown(m_socket, SHUT_RDWR);
        // Joined before the close, because Serve uses the descriptor until accept fails.
        if (m_thread.joinable())
            m_thread.join();
        if (m_socket >= 0)
            close(m_socket);
    }

    bool IsListening() const { return m_port != 0; }
    std::string GetAddress() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    std::vector<std::string> GetRequests() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

    static std::string WithStatus(const std::string& status, const std::string& body)
    {
        return "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }
    static std::string Ok(const std::string& body) { return WithStatus("200 OK", body); }

private:
    void Serve()
    {
        for (;;)
        {
            const int connection = accept(m_socket, nullptr, nullptr);
            if (connection < 0)
                return;
            std::string request;
            char buffer[1024];
            // The header may come in pieces, so the whole text is searched each time. The size is
            // tested before a read: 16383 bytes can still grow to 17407.
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384)
            {
                const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<std::size_t>(got));
            }
            {
                // Stored before the reply goes out, so a client that has its answer finds its
                // request in GetRequests. A connection closed without data adds an empty string.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_requests.push_back(request);
            }
            std::size_t sent = 0;
            while (sent < m_reply.size())
            {
                // send may take only a part. MSG_NOSIGNAL turns a departed client into an error
                // instead of a SIGPIPE.
                const ssize_t put = send(connection, m_reply.data() + sent, m_reply.size() - sent, MSG_NOSIGNAL);
                if (put <= 0)
                    break;
                sent += static_cast<std::size_t>(put);
            }
            close(connection);
        }
    }

    std::string m_reply;
    int m_socket = -1;
    std::uint16_t m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
};
