#pragma once
#include "gui/Area2.h"
#include "proxy/WatchSet.h"

#include <cstdint>
#include <string>

class CAreaCaptionBar;
class CAreaGrid;
class CProxyCue;
class CPrxMidiDevice;
class CPrxMidiManager;

// One MIDI device slot of the MIDI options page: lists of the input ports,
// output ports and MIDI maps, the slot's own marked; a press chooses one,
// a press below the last row chooses none. Inputs are matched ignoring the
// case of letters, outputs and maps exactly. Port names from the system are
// drawn as valid UTF-8.
//
// User-interface thread only.
class CViewOptionsMidiDevice : public CArea2
{
public:
    enum EList { kInputs = 0, kOutputs = 1, kMaps = 2 };

    CViewOptionsMidiDevice(CArea2* parent, CProxyCue* hub, std::uint32_t slot);
    ~CViewOptionsMidiDevice() override;

    void SetDevice(CPrxMidiDevice* device);
    CPrxMidiDevice* GetDevice() const { return m_device; }
    void Update();
    void PressRow(EList list, std::int32_t row);
    void GetCell(EList list, std::int32_t row, std::string& text, CColourRgba& colour, bool& highlighted) const;

    CAreaCaptionBar* GetCaptionBar() const { return m_captionBar; }
    CAreaGrid* GetList(EList list) const { return m_lists[list]; }

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnVisibilityChanged() override;
    void OnKeyDown(int key, bool& handled) override;
    void Layout() override;

private:
    std::string NameAt(EList list, std::int32_t row) const;
    std::uint32_t CountOf(EList list) const;

    CPrxMidiManager* m_manager;
    CPrxMidiDevice* m_device = nullptr;
    std::uint32_t m_slot;
    CAreaCaptionBar* m_captionBar;
    CAreaGrid* m_lists[3] = {};
    CWatchSet m_inputs;
    CWatchSet m_outputs;
    CWatchSet m_maps;
};
