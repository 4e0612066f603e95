#pragma once
#include "gui/Area2.h"

#include <cstdint>
#include <string>

class CAreaCaptionBar;
class CAreaCheckbox;
class CAreaGrid;
class CProxyStagorin;
class CPrxAudioInManager;
class CPrxOptions;

// The audio page of the communication options: the audio input device,
// whether the desk listens, and the user-interface sounds (the same switch
// as "Enable sounds" of the general page). Device names from the system
// are drawn as valid UTF-8.
//
// User-interface thread only.
class CWindowOptionsCommAudio : public CArea2
{
public:
    CWindowOptionsCommAudio(CArea2* parent, CProxyStagorin* hub);

    void Refresh();
    void PressRow(std::int32_t row);
    void GetCell(std::int32_t row, std::string& text, CColourRgba& colour, bool& highlighted) const;

    CAreaGrid* GetList() const { return m_list; }
    CAreaCheckbox* GetInputBox() const { return m_input; }
    CAreaCheckbox* GetOutputBox() const { return m_output; }

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnVisibilityChanged() override;
    void Layout() override;

private:
    static void OnBox(void* owner, CAreaCheckbox* box);

    CPrxAudioInManager* m_audio;
    CPrxOptions* m_options;
    bool m_watching = false;
    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaGrid* m_list = nullptr;
    CAreaCheckbox* m_input = nullptr;
    CAreaCheckbox* m_output = nullptr;
};
