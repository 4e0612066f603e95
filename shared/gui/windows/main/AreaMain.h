#pragma once
#include "gui/Area2.h"

#include <cstdint>

class CAreaBankFader;
class CAreaCleanerStagorinPro;
class CAreaClipboard;
class CAreaDisplay;
class CAreaMaster;
class CAreaMidSection;
class CAreaProgrammer;
class CProxyStagorin;
class CPrxCommandLine;
class CPrxOptions;

// The root of the area tree: the whole window. It builds the main screen
// (the hidden selection cleaner, the display area, the programmer, the bank
// faders, the mid section, the master and edit strips), lays it out for the
// window size, types keyboard characters into the command line and answers
// undo and redo. The application builds it after the proxy hub and again
// whenever the display mode changes.
class CAreaMain : public CArea2
{
public:
    static constexpr std::int32_t kFontSize = 11;

    CAreaMain(CArea2* parent, std::int32_t width, std::int32_t height, CProxyStagorin* hub);

    // Shows the window of the display dashboard's current page.
    void ShowCurrentPage();

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    // Keys no area took: the command line's characters, and the fader
    // strip's keys last of all.
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void KeyUp(int key, bool& handled) override;
    void OnCommand(int code, bool& handled) override;
    void Layout() override;
    void Draw(CBaseImage& view) override;

    // The display height of a window of that size.
    static std::int32_t DisplayHeight(std::int32_t width, std::int32_t height);
    // The three areas of the band under the display area, left to right.
    struct SBottomBand
    {
        CRect bankFaders;
        CRect midSection;
        CRect programmer;
    };
    static SBottomBand BottomBand(std::int32_t width, std::int32_t height);

    CAreaCleanerStagorinPro* GetCleaner() const { return m_cleaner; }
    CAreaDisplay* GetDisplay() const { return m_display; }
    CAreaProgrammer* GetProgrammer() const { return m_programmer; }
    CAreaBankFader* GetBankFader() const { return m_bankFader; }
    CAreaMidSection* GetMidSection() const { return m_midSection; }
    CAreaMaster* GetMaster() const { return m_master; }
    CAreaClipboard* GetEditStrip() const { return m_editStrip; }

private:
    CProxyStagorin* m_hub;
    CPrxOptions* m_options;
    CAreaDisplay* m_display = nullptr;
    CAreaProgrammer* m_programmer = nullptr;
    CAreaBankFader* m_bankFader = nullptr;
    CAreaMidSection* m_midSection = nullptr;
    CAreaCleanerStagorinPro* m_cleaner = nullptr;
    CAreaMaster* m_master = nullptr;
    CAreaClipboard* m_editStrip = nullptr;
    CPrxCommandLine* m_commandLine;
};
