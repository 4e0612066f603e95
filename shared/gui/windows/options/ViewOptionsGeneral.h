#pragma once
#include "gui/Area2.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCheckbox;
class CAreaEditField;
class CAreaGrid;
class CDialogString;
class COptionsLinks;
class CProxyStagorin;
class CPrxAstronomicClock;
class CPrxOptions;

// The options page of the desk as a whole: the language, the screen size,
// the place and time zone that sunrise and sunset are worked out for, and
// the switches for sounds, the update check and automatic saving. It keeps
// no values of its own: it shows what the options and the astronomic clock
// hold and sends every change through them. The desk's language follows
// the options, so an undone language change switches the screen back too.
//
// A latitude, longitude or UTC offset is taken only as a finite decimal
// number within -90..90, -180..180 or -12..+14 (a whole number); anything
// else keeps the dialog open with its value marked invalid.
//
// User-interface thread only.
class CViewOptionsGeneral : public CArea2
{
public:
    // The screen sizes offered, top to bottom.
    static constexpr std::array<std::uint32_t, 9> kDisplayModes = {5, 8, 9, 10, 11, 14, 15, 16, 17};
    static constexpr std::uint32_t kFullScreen = 17;
    enum EValue { kLatitude = 0, kLongitude = 1, kUtcOffset = 2 };

    CViewOptionsGeneral(CArea2* parent, CProxyStagorin* hub);
    ~CViewOptionsGeneral() override;

    // The value a dialog text stands for: false for a text that is not a
    // finite decimal number within the value's range over its whole length.
    static bool ReadValue(EValue which, const std::string& text, double& value);
    // The text a field shows for the value.
    static std::string ValueText(EValue which, double value);

    void PressLanguage(std::int32_t row);
    void PressScreenSize(std::int32_t row);
    // Opens the dialog that changes the value.
    void OpenValueDialog(EValue which);
    // Rows, fields and boxes from the proxies.
    void RefreshValues();
    void SetCaptions();

    CAreaGrid* GetLanguageList() const { return m_languages; }
    CAreaGrid* GetScreenList() const { return m_screens; }
    CAreaEditField* GetField(int index) const { return m_fields[std::size_t(index)]; }
    CAreaButtonSoft* GetChangeButton(int index) const { return m_change[std::size_t(index)]; }
    CAreaCheckbox* GetSoundsBox() const { return m_sounds; }
    CAreaCheckbox* GetUpdatesBox() const { return m_updates; }
    CAreaCheckbox* GetAutoSaveBox() const { return m_autoSave; }
    CDialogString* GetValueDialog() const { return m_dialog; }
    // A screen-size row as it is drawn.
    void GetScreenCell(std::int32_t row, std::string& text, CColourRgba& colour, bool& highlighted) const;
    void GetLanguageCell(std::int32_t row, std::string& text, CColourRgba& colour, bool& highlighted,
                         std::vector<CQuorvixImage>& icons) const;

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnVisibilityChanged() override;
    void OnDialogClosed(CArea2* dialog, std::int32_t result) override;
    void Layout() override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    static void OnBox(void* owner, CAreaCheckbox* box);
    std::vector<std::string> Languages() const;

    CProxyStagorin* m_hub;
    CPrxOptions* m_options;
    CPrxAstronomicClock* m_clock;
    COptionsLinks* m_links;
    bool m_watching = false;
    CAreaGrid* m_languages = nullptr;
    CAreaGrid* m_screens = nullptr;
    // Latitude, longitude, UTC offset, sunrise, sunset.
    std::array<CAreaEditField*, 5> m_fields{};
    std::array<CAreaButtonSoft*, 3> m_change{};
    CAreaCheckbox* m_sounds = nullptr;
    CAreaCheckbox* m_updates = nullptr;
    CAreaCheckbox* m_autoSave = nullptr;
    CDialogString* m_dialog = nullptr;
    EValue m_dialogValue = kLatitude;
};
