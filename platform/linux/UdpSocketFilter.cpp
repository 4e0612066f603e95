/*
 * Finds a UDP socket among the process's open descriptors and attaches a small packet filter to
 * one. The filter tests the source port, the source address and the destination address in turn;
 * the first test that fails jumps to accept, and passing all three leads to drop. Jump targets are
 * worked out before the instructions exist, so HostTestSize must match what AppendHostTest
 * appends.
 */
#include "linux/UdpSocketFilter.h"

#include <dirent.h>
#include <linux/filter.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>

namespace {

constexpr std::uint32_t kAcceptWhole = 0xFFFFFFFFu;

sock_filter Statement(std::uint16_t code, std::uint32_t k)
{
    return sock_filter{code, 0, 0, k};
}

sock_filter Jump(std::uint16_t code, std::uint32_t k, std::uint8_t whenTrue, std::uint8_t whenFalse)
{
    return sock_filter{code, whenTrue, whenFalse, k};
}

// The length of one AppendHostTest block.
std::size_t HostTestSize(const std::vector<std::uint32_t>& hosts)
{
    // Two loads, a shift, the loopback test and the closing jump, plus one comparison for each
    // host.
    return 5 + hosts.size();
}

// Appends a test of the 32-bit address at the offset into the IPv4 header:
// on the loopback network or one of the hosts it jumps to the instruction
// `matched`, otherwise to `otherwise` (indexes into the program, both after
// the block).
void AppendHostTest(std::vector<sock_filter>& program, std::uint32_t offset, const std::vector<std::uint32_t>& hosts,
                    std::size_t matched, std::size_t otherwise)
{
    const auto to = [&program](std::size_t target) {
        // A jump counts from the instruction after it: one placed at index 4 with target 8 holds
        // 3. The distance must fit in 8 bits, which the limit on hosts ensures.
        return static_cast<std::uint8_t>(target - (program.size() + 1));
    };
    const std::uint32_t field = static_cast<std::uint32_t>(SKF_NET_OFF) + offset;
    program.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, field));
    program.push_back(Statement(BPF_ALU | BPF_RSH | BPF_K, 24));
    program.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, 127, to(matched), 0));
    // The shift left only the first octet, so the whole address is loaded again.
    program.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, field));
    for (std::uint32_t host : hosts)
        program.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, host, to(matched), 0));
    program.push_back(Statement(BPF_JMP | BPF_JA, to(otherwise)));
}

} // namespace

int FindUdpSocketOfPort(std::uint16_t port)
{
    DIR* folder = ::opendir("/proc/self/fd");
    if (!folder)
        return -1;
    const int own = ::dirfd(folder);
    int found = -1;
    int matches = 0;
    while (const dirent* entry = ::readdir(folder)) {
        char* end = nullptr;
        const long number = std::strtol(entry->d_name, &end, 10);
        // Skips "." and ".." and the descriptor that reads this folder.
        if (end == entry->d_name || *end != 0 || number < 0 || number == own)
            continue;
        const int fd = static_cast<int>(number);
        int type = 0;
        socklen_t typeSize = sizeof type;
        if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeSize) != 0 || type != SOCK_DGRAM)
            continue;
        sockaddr_in address{};
        socklen_t addressSize = sizeof address;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &addressSize) != 0 ||
            address.sin_family != AF_INET || ntohs(address.sin_port) != port)
            continue;
        found = fd;
        ++matches;
    }
    ::closedir(folder);
    // With several matches the right socket cannot be told, so none is given.
    return matches == 1 ? found : -1;
}

bool DropOwnDatagrams(int fd, std::uint16_t port, const std::vector<std::uint32_t>& hosts)
{
    if (fd < 0 || hosts.size() > kOwnDatagramFilterHosts)
        return false;
    // The filter sees the datagram from its UDP header on; the IPv4 header
    // is reached through the kernel's network-header offset.
    const std::size_t destinationTest = 2 + HostTestSize(hosts);
    // With one host a test takes 6 instructions: the destination test starts at 8, drop is 14 and
    // accept 15.
    const std::size_t drop = destinationTest + HostTestSize(hosts);
    const std::size_t accept = drop + 1;
    std::vector<sock_filter> program;
    program.reserve(accept + 1);
    // The source port.
    program.push_back(Statement(BPF_LD | BPF_H | BPF_ABS, 0));
    program.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, port, 0, static_cast<std::uint8_t>(accept - 2)));
    // Offsets 12 and 16 are the source and destination addresses in the IPv4 header.
    AppendHostTest(program, 12, hosts, destinationTest, accept);
    AppendHostTest(program, 16, hosts, drop, accept);
    program.push_back(Statement(BPF_RET | BPF_K, 0));
    program.push_back(Statement(BPF_RET | BPF_K, kAcceptWhole));

    sock_fprog filter{};
    filter.len = static_cast<unsigned short>(program.size());
    filter.filter = program.data();
    // The kernel copies the program during the call, so the vector may go afterwards.
    return ::setsockopt(fd, SOL_SOCKET, SO_ATTACH_FILTER, &filter, sizeof filter) == 0;
}
