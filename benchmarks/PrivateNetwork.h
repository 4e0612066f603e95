#pragma once
// The network benchmarks move themselves into a network namespace of their
// own with only loopback up, so nothing they send leaves the machine; where
// they may not, they refuse to run.
#include <benchmark/benchmark.h>

#include <sched.h>

#include <cstdio>
#include <cstdlib>

namespace benchnet {

inline bool EnterPrivateNetwork(const char* setup = "ip link set lo up")
{
    if (::unshare(CLONE_NEWNET) != 0)
        return false;
    return std::system(setup) == 0;
}

// main() of such a benchmark: runs the registered benchmarks in a network
// of their own, or says why not and returns 1.
inline int RunInPrivateNetwork(int argc, char** argv)
{
    if (!EnterPrivateNetwork()) {
        std::fprintf(stderr, "This benchmark needs a network namespace of its own (run it as root or under "
                             "unshare -n); nothing was sent.\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchnet
