#pragma once
#include "engine/BaseChange.h"
#include "engine/EnginePart.h"

#include <cstdint>

class CHeldValueQueue;
class CPaletteChangeLink;
class CProgrammer;
class CProgrammerStream;

// One attribute of one programmed fixture or sub-fixture: either a value of
// its own or a palette change whose value it follows. It is the source the
// sub-fixture's stack holds in its programmer slot: the programmer tick
// after its value moved (or its palette change's did, or the sub-fixture
// asked for its values again) hands its current value to the fixture, and
// its contributions leave the fixture when it goes or turns blind.
//
// Engine thread only.
class CProgrammerChange : public CEnginePart, public CBaseChange
{
public:
    // Applied at once, with the value still empty.
    CProgrammerChange(CProgrammerStream* stream, uint32_t attribute, bool blind);
    ~CProgrammerChange() override;

    void OnMacro(const CMacro& macro) override;
    // Reports, then marks the dashboard programmer for refresh.
    void EmitIndexed2(int32_t index0, int32_t index1, int32_t command, const CArgument& value) override;

    // The referenced palette change's value, else the own value.
    CArgument GetValue() const override;
    CPaletteChangeLink* GetPaletteChange() const { return m_paletteChange; }
    bool IsBlind() const { return m_blind; }

    // Drops a palette reference; a different value is stored and reported.
    void SetValue(const CArgument& value);
    // Follows the palette change; reported unless it is the one followed already.
    void SetPaletteChange(CPaletteChangeLink* paletteChange);
    // Keeps the palette's value as its own and forgets the palette, quietly.
    void DetachPalette();
    // Hands the current value to the fixture's programmer slot, unless blind.
    void Apply();
    // Turning blind takes the change's contributions off the fixture at once;
    // turning back waits for the next tick.
    void SetBlind(bool blind);

private:
    void ReportValue();
    CProgrammer* Programmer() const;
    // The value is handed on at the next programmer tick.
    void Queue();

    CProgrammerStream* m_stream;
    CPaletteChangeLink* m_paletteChange = nullptr;
    bool m_blind;
    // The positions in the programmer's queue and in its list of changes
    // read at every tick; -1 when in neither.
    friend class CHeldValueQueue;
    int32_t m_queuedAt = -1;
    int32_t m_polledAt = -1;
};
