#include "linux/WholeDatagrams.h"

#include <netinet/in.h>
#include <sys/socket.h>

bool SendWholeDatagrams(int fd)
{
    if (fd < 0)
        return false;
    // Probe: "don't fragment" set and the learned path MTU ignored, so that
    // an ICMP message claiming a smaller MTU cannot make sends fail.
    const int mode = IP_PMTUDISC_PROBE;
    return ::setsockopt(fd, IPPROTO_IP, IP_MTU_DISCOVER, &mode, sizeof mode) == 0;
}
