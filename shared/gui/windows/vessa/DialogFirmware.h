#pragma once
#include "gui/Area2.h"
#include "proxy/WatchSet.h"

#include <cstdint>
#include <string>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaGrid;
class CDate;
class CPrxFirmware;
class CPrxFirmwareManager;

// Chooses the firmware file a controller of one model is to be upgraded
// with. Lists every firmware of the library in the library's order, greys
// the files of other models, preselects the newest file of the model and
// takes only a file of that model: Ok (and a confirming double click) stay
// off for any other. It uploads nothing itself. A chosen firmware the
// library drops while the dialog is open is no longer chosen (Ok off), so
// GetSelected never hands out a file that has gone.
//
// How the controller manager window opens it: for the model of the first
// idle selected controller,
//     OpenDialog(CDialogFirmware::CreateInto(this, hub->GetFirmwareManager(), model), false);
// and in OnDialogClosed, when the result is 1, it reads GetSelected() (null
// when nothing is chosen) and sends its GetPath() to the selected
// controllers of GetDevice(); result 2 is a cancel.
//
// User-interface thread only.
class CDialogFirmware : public CArea2
{
public:
    static constexpr std::int32_t kWidth = 700;
    static constexpr std::int32_t kHeight = 300;

    CDialogFirmware(CArea2* parent, CPrxFirmwareManager* manager, std::int32_t model);
    static CDialogFirmware* CreateInto(CArea2* parent, CPrxFirmwareManager* manager, std::int32_t model)
    {
        return new CDialogFirmware(parent, manager, model);
    }
    ~CDialogFirmware() override;

    // The chosen firmware; null when none.
    CPrxFirmware* GetSelected() const { return m_selected; }
    std::int32_t GetModel() const { return m_model; }

    // The list's row count and Ok from the library and the choice.
    void Update();
    // What a press and a double click on a row do.
    void PressRow(std::int32_t row);
    void DoubleClickRow(std::int32_t row);
    // A cell as the list draws it.
    void GetCell(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour, bool& highlighted);

    // "2016-03-08"; kNoDateText for a date the calendar lacks.
    static std::string DateText(const CDate& date);
    static constexpr const char* kNoDateText = "not-a-date-time";

    CAreaGrid* GetGrid() const { return m_grid; }
    CAreaButtonSoft* GetOkButton() const { return m_ok; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }
    CAreaCaptionBar* GetCaptionBar() const { return m_captionBar; }

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    CPrxFirmware* FirmwareAt(std::int32_t row) const;
    void ObserveFirmwares();

    CPrxFirmwareManager* m_manager;
    std::int32_t m_model;
    CPrxFirmware* m_selected = nullptr;
    CWatchSet m_firmwares{CWatchSet::kDefaultLimit};
    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaButtonSoft* m_ok = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    CAreaGrid* m_grid = nullptr;
};
