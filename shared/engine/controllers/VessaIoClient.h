#pragma once
#include <cstddef>
#include <cstdint>

// What the controllers' I/O thread serves: one peer (the address and port
// its datagrams come from) on the socket every client shares, and one
// deadline. Every call comes from that thread, one at a time; now is the
// steady clock in seconds, and each answer is the next deadline on that
// clock.
class CVessaIoClient
{
public:
    virtual ~CVessaIoClient() = default;
    // Once, when the client joins: the shared socket (-1 when the loop
    // could make none) and the first deadline. False when the client cannot
    // be served; it is then never called again.
    virtual bool OpenIo(int socket, double now, double& deadline) = 0;
    // One datagram from the client's peer (address and port as they came,
    // in network byte order).
    virtual double HandleIoDatagram(const std::uint8_t* bytes, std::size_t size, std::uint32_t fromAddress,
                                    std::uint16_t fromPort, double now) = 0;
    // The deadline has come and nothing was read since it was set.
    virtual double HandleIoDeadline(double now) = 0;
    // Whether the client's datagrams may wait a little to be read together
    // with those of others: true only while what it waits for is a routine
    // answer that nothing is in a hurry for. While every client joined is
    // patient, the I/O thread reads the socket at most once every
    // CVessaIoLoop::kGatherSeconds; one impatient client makes it read at
    // once again. Any thread may change the answer; the I/O thread asks.
    virtual bool IsIoPatient() const { return false; }
};
