#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Kernel-side filtering of a UDP socket's input, so that datagrams the
// program has no use for never wake a thread or cost a read.

// The descriptor of this process's one IPv4 datagram socket bound to the
// port (host order); -1 when there is none, or more than one.
int FindUdpSocketOfPort(std::uint16_t port);

// The most hosts DropOwnDatagrams takes.
constexpr std::size_t kOwnDatagramFilterHosts = 32;

// Attaches a filter to the IPv4 datagram socket that drops, in the kernel,
// every datagram sent from the port (host order) by one of the hosts to one
// of the hosts: the datagrams a socket bound to that port sends to its own
// machine. Hosts are first octet most significant; the loopback network
// 127/8 always counts as one of them. Every other datagram passes whole.
// Replaces a filter attached before. False, attaching nothing, for a bad
// descriptor, more than kOwnDatagramFilterHosts hosts or a refusal of the
// system.
bool DropOwnDatagrams(int fd, std::uint16_t port, const std::vector<std::uint32_t>& hosts);
