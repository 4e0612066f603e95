#pragma once
#include "proxy/Subject.h"
#include "utils/colour/ColourRgba.h"

#include <cstdint>
#include <string>

class CMacro;
class CPrxPersParent;

// The user interface's mirror of one named colour of a colour slot. It asks
// the engine again for what a notification names, or for colour and name
// together when the engine's digest differs from its own. User-interface
// thread only.
class CPrxPersSlotColour : public CSubject
{
public:
    // The owner (the slot mirror) may be null: the entry then sends nothing.
    CPrxPersSlotColour(CPrxPersParent* owner, int32_t objectType);
    ~CPrxPersSlotColour() override;

    // A macro of the entry's object type and address.
    void Receive(const CMacro& macro);

    const CColourRgba& GetColour() const { return m_colour; }
    const std::string& GetName() const { return m_name; }
    int32_t GetObjectType() const { return m_objectType; }

    void Invalidate() override;
    // The colour's text (no alpha), then the name.
    CDigest ComputeDigest() override;

private:
    void TakeColour(const CColourRgba& colour);
    void TakeName(const std::string& name);

    CPrxPersParent* m_owner;
    int32_t m_objectType;
    CColourRgba m_colour;
    std::string m_name;
};
