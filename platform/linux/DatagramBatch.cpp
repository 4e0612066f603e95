/*
 * Collects datagrams and hands them to the kernel in groups through sendmmsg. Add queues an entry
 * that points at the caller's bytes, Send walks the queue in order and stores a result in each
 * entry, and Clear empties the queue for the next period. Send leaves the entries in place, so a
 * second Send without Clear sends them again.
 */
#include "linux/DatagramBatch.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>

namespace {

// The datagrams handed to the kernel in one call; the kernel takes at most
// UIO_MAXIOV (1024) a call.
constexpr std::size_t kPerCall = 64;

sockaddr_in AddressOf(std::uint32_t host, std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = host;
    address.sin_port = port;
    return address;
}

} // namespace

CDatagramBatch::CDatagramBatch() = default;

CDatagramBatch::~CDatagramBatch() = default;

void CDatagramBatch::Clear()
{
    m_entries.clear();
}

void CDatagramBatch::Add(const void* data, std::size_t length, std::uint32_t host, std::uint16_t port)
{
    m_entries.push_back(Entry{data, length, host, port, -1});
}

void CDatagramBatch::SendOne(int fd, Entry& entry)
{
    const sockaddr_in address = AddressOf(entry.host, entry.port);
    entry.result = ::sendto(fd, entry.data, entry.length, 0, reinterpret_cast<const sockaddr*>(&address),
                            sizeof address);
}

std::size_t CDatagramBatch::Send(int fd)
{
    // Results of an earlier Send are wiped first, so that after a bad descriptor they all read -1.
    for (Entry& entry : m_entries)
        entry.result = -1;
    if (fd < 0)
        return 0;
    std::array<mmsghdr, kPerCall> messages{};
    std::array<iovec, kPerCall> pieces{};
    std::array<sockaddr_in, kPerCall> addresses{};
    std::size_t sent = 0;
    std::size_t next = 0;
    while (next < m_entries.size()) {
        const std::size_t count = std::min(kPerCall, m_entries.size() - next);
        for (std::size_t i = 0; i < count; ++i) {
            Entry& entry = m_entries[next + i];
            addresses[i] = AddressOf(entry.host, entry.port);
            // The cast is needed because iov_base is not const; sending reads the bytes and does
            // not write them.
            pieces[i].iov_base = const_cast<void*>(entry.data);
            pieces[i].iov_len = entry.length;
            messages[i] = mmsghdr{};
            messages[i].msg_hdr.msg_name = &addresses[i];
            messages[i].msg_hdr.msg_namelen = sizeof addresses[i];
            messages[i].msg_hdr.msg_iov = &pieces[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        const int done = ::sendmmsg(fd, messages.data(), static_cast<unsigned>(count), 0);
        // With 100 entries of which number 10 is refused, the first call returns 10, the next one
        // fails at once, number 10 is tried alone, and calls of 64 and 25 send the rest.
        if (done <= 0) {
            // The kernel stops at the first datagram it refuses and keeps its
            // reason to itself: that one is tried alone, and the rest follow.
            Entry& refused = m_entries[next];
            SendOne(fd, refused);
            if (refused.result >= 0)
                ++sent;
            // Moves on whether or not the lone try succeeded; otherwise a datagram refused for
            // good would keep the loop here for ever.
            ++next;
            continue;
        }
        for (std::size_t i = 0; i < static_cast<std::size_t>(done); ++i)
            m_entries[next + i].result = static_cast<long>(messages[i].msg_len);
        sent += static_cast<std::size_t>(done);
        next += static_cast<std::size_t>(done);
    }
    return sent;
}
