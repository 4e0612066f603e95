#pragma once
#include <cstddef>
#include <cstdint>

class CActionTrigger;
class CArgument;
class CIpAddress;
class CMacro;
class CMacroBatch;
class CVessa;
struct CVessaHost;

// What a controller driver reaches of the controller manager that owns it:
// the application's services, the clock of last answers, its own position
// and the engine's outgoing queue.
class CVessaOwner
{
public:
    virtual ~CVessaOwner() = default;
    virtual const CVessaHost& GetHost() const = 0;
    // Seconds of the monotonic clock the manager measures silence with; any thread.
    virtual double GetElapsedSeconds() const = 0;
    // The driver's position in the list; -1 when not listed. Engine thread.
    virtual std::int32_t IndexOf(const CVessa* vessa) const = 0;
    // Towards the user interface, engine thread.
    virtual void Notify(const CMacro& macro) = 0;
    virtual void SendBatch(const CMacroBatch& batch) = 0;
    // A show-control event of the controller's inputs; nothing where no
    // action manager hears them. Engine thread.
    virtual void RaiseTrigger(std::int32_t sourceKind, const CActionTrigger& trigger, const CArgument& value,
                              std::int32_t depth)
    {
    }
    // MIDI bytes that arrived at the controller's MIDI input; nothing where
    // no MIDI manager hears them. Engine thread.
    virtual void RouteMidiInput(const CIpAddress& address, const std::uint8_t* bytes, std::size_t count) {}
    // The driver has something to do at the next engine tick (a reply
    // handed over, a state, levels or ports changed); the owner may let a
    // driver with nothing due miss ticks until then. Any thread.
    virtual void WakeForTick(CVessa* vessa) {}
};
