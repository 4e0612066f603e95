#pragma once
#include "engine/EnginePart.h"
#include "utils/colour/ColourRgba.h"

#include <string>

class CMacro;
class CPersSlot;

// One named colour of a colour slot: an 8-bit colour and the name it goes
// by (a colour library's label, any other text, or empty). Built and deleted
// by its slot only; the slot writes and reads it as a "colour" element.
class CPersSlotColour : public CEnginePart
{
public:
    CPersSlotColour(CPersSlot* slot, int32_t objectType, const CColourRgba& colour, const std::string& name);
    ~CPersSlotColour() override;

    const CColourRgba& GetColour() const { return m_colour; }
    const std::string& GetName() const { return m_name; }
    CPersSlot* GetSlot() const { return m_slot; }

    // Each stores a different value, marks the entry modified and notifies
    // (NOTIFY_COLOUR1 for all 32 bits of the colour, NOTIFY_LABEL for the
    // name); an equal value changes nothing.
    void SetColour(const CColourRgba& colour);
    void SetName(const std::string& name);

    bool IsModified() const { return m_modified; }
    // Setting also marks the slot modified; clearing comes from the slot.
    void SetModified(bool modified);

    // A notification addressed to the entry, through Notify.
    void SendNotification(uint32_t notification);

    void OnMacro(const CMacro& macro) override;
    // The colour's text without alpha, then the name.
    CDigest ComputeDigest() override;

private:
    CPersSlot* m_slot;
    CColourRgba m_colour;
    std::string m_name;
    bool m_modified = false;
};
