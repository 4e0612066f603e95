#pragma once

// Has an IPv4 datagram socket send every datagram whole, marked "don't
// fragment", whatever path MTU the system has learned for its destination;
// one larger than the interface's MTU is refused rather than split.
//
// For senders of small datagrams at a high rate (DMX over IP: at most a few
// hundred bytes, thousands a second). Such datagrams already leave marked
// "don't fragment", as the system marks every datagram that fits the route;
// what changes is the identification: the system otherwise draws a hashed
// number for each datagram in case a router splits it, one of the dearer
// steps of a send, where for a datagram that is never split it writes 0,
// as RFC 6864 allows for datagrams that cannot be fragmented.
// False, changing nothing, for a bad descriptor or a refusal of the system.
bool SendWholeDatagrams(int fd);
