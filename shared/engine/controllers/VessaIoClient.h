#pragma once

// What the controllers' I/O thread serves: one UDP socket and one deadline.
// Every call comes from that thread, one at a time; now is the steady clock
// in seconds, and each answer is the next deadline on that clock.
class CVessaIoClient
{
public:
    virtual ~CVessaIoClient() = default;
    // Once, when the client joins: its socket (-1 when it could make none;
    // the client is then never called again) and its first deadline.
    virtual int OpenIo(double now, double& deadline) = 0;
    // Datagrams wait on the socket.
    virtual double HandleIoReadable(double now) = 0;
    // The deadline has come and nothing was read since it was set.
    virtual double HandleIoDeadline(double now) = 0;
};
