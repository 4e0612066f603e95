#pragma once
#include <cstdint>

class CProxyStagorin;

// What the user interface asks the controller-manager proxy about dumps:
// how many bytes one recording may hold. The controller-manager proxy in
// the hub's slot implements it; while that slot is empty (or holds a proxy
// without it) the answer is 0, as for a desk without a controller that
// takes dumps.
//
// User-interface thread only.
class CPrxRecordingCapacity
{
public:
    virtual ~CPrxRecordingCapacity() = default;

    // The smallest recording size in bytes over the connected controllers
    // that take dumps; 0 when there is none.
    virtual std::uint32_t GetRecordingCapacity() const = 0;

    // The hub's controller-manager proxy as this interface; null without one.
    static const CPrxRecordingCapacity* Of(const CProxyStagorin* hub);
    // Its answer, or 0 without one.
    static std::uint32_t Ask(const CProxyStagorin* hub);
};
