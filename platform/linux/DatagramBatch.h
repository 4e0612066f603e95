#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Datagrams of one period sent from one IPv4 datagram socket with as few
// calls into the kernel as possible: each goes out exactly as a sendto of
// its bytes to its address would send it, in the order added, and each
// reports its own result as sendto would (the bytes sent, or -1).
class CDatagramBatch
{
public:
    CDatagramBatch();
    ~CDatagramBatch();
    CDatagramBatch(const CDatagramBatch&) = delete;
    CDatagramBatch& operator=(const CDatagramBatch&) = delete;

    void Clear();
    // The bytes are not copied: they must stay as they are until Send
    // returns. Host and port in network order.
    void Add(const void* data, std::size_t length, std::uint32_t host, std::uint16_t port);
    std::size_t GetCount() const { return m_entries.size(); }

    // Sends every datagram added on the descriptor and returns how many went
    // out. A datagram the kernel refuses is left out, the rest still go.
    // Nothing goes out for a bad descriptor.
    std::size_t Send(int fd);
    // After Send: what sendto would have returned for the datagram.
    long GetResult(std::size_t index) const { return index < m_entries.size() ? m_entries[index].result : -1; }

private:
    struct Entry
    {
        const void* data = nullptr;
        std::size_t length = 0;
        std::uint32_t host = 0;
        std::uint16_t port = 0;
        long result = -1;
    };
    // One datagram with a sendto of its own.
    void SendOne(int fd, Entry& entry);

    std::vector<Entry> m_entries;
};
