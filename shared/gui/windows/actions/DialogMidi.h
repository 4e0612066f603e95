#pragma once
#include "gui/Area2.h"
#include "utils/midi/MidiKey.h"

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaGrid;

// "Set Trigger": a MIDI control chosen as channel, message type and index
// (note or controller number) from three lists. "OK" is on once a row has
// been pressed, even when the key is the one the dialog started on: a new
// trigger can take the key it starts with. The opener stores the key, and a
// key that equals the stored one sends nothing. A key of any channel marks
// no channel row until one is chosen.
class CDialogMidi : public CArea2
{
public:
    explicit CDialogMidi(CArea2* parent);

    void SetKey(const CMidiKey& key);
    CMidiKey GetKey() const { return m_key; }
    // Whether the key differs from the one given to SetKey.
    bool IsChanged() const { return m_key.Differs(m_initial); }

    CAreaGrid* GetChannelGrid() const { return m_channels; }
    CAreaGrid* GetEventGrid() const { return m_events; }
    CAreaGrid* GetIndexGrid() const { return m_indexes; }
    CAreaButtonSoft* GetOkButton() const { return m_ok; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }

    // A row press in one of the lists, and a cell as it is drawn.
    void PressRow(CAreaGrid* grid, std::int32_t row);
    void GetCell(CAreaGrid* grid, std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour,
                 bool& marked) const;

    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

private:
    CAreaGrid* MakeGrid(const char* name, std::uint32_t columns, std::uint32_t rows);

    CMidiKey m_key;
    CMidiKey m_initial;
    bool m_chosen = false;
    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaGrid* m_channels = nullptr;
    CAreaGrid* m_events = nullptr;
    CAreaGrid* m_indexes = nullptr;
    CAreaButtonSoft* m_ok = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
};
