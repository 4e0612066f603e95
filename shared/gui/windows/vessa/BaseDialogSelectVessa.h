#pragma once
#include "gui/Area2.h"
#include "proxy/WatchSet.h"

#include <cstdint>
#include <string>
#include <vector>

class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaGrid;
class CAreaLabel;
class CBaseVessa;
class CProxyStagorin;
class CPrxVessa;
class CPrxVessaManager;

// What the controller choosers share: a 500 x 400 frame with the caption
// bar down the left edge, a one-column list of controllers (each row a main
// text, a second line and the model's icon), the firmware warning and "Ok"
// and "Cancel" in a column at the right. Return works "Ok" and Escape
// "Cancel"; every key is the dialog's while it is open. It observes the
// controller manager and every controller while it lives, and hands what it
// hears to the derived chooser.
//
// User-interface thread only.
class CBaseDialogSelectVessa : public CArea2
{
public:
    static constexpr std::uint32_t kWatchLimit = 8192;
    static constexpr std::int32_t kAnyModel = 14;

    CBaseDialogSelectVessa(CArea2* parent, CProxyStagorin* hub, std::int32_t modelFilter);
    ~CBaseDialogSelectVessa() override;

    CAreaGrid* GetGrid() const { return m_grid; }
    CAreaButtonSoft* GetOkButton() const { return m_ok; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }
    CAreaCaptionBar* GetCaptionBar() const { return m_captionBar; }
    CAreaLabel* GetFirmwareWarning() const { return m_firmwareWarning; }
    CPrxVessaManager* GetVessaManager() const { return m_manager; }
    std::int32_t GetModelFilter() const { return m_modelFilter; }
    const CWatchSet& GetWatchSet() const { return m_watch; }

    // The row's texts, and the colour the list shows the row in.
    std::string GetRowText(std::int32_t row, CColourRgba* colour = nullptr, bool* highlighted = nullptr);
    std::string GetRowSubText(std::int32_t row);

    virtual void OnRowPress(std::int32_t) {}
    virtual void OnRowDoubleClick(std::int32_t) {}
    virtual void GetCellContent(std::int32_t, std::int32_t, std::string&, CColourRgba&, bool&,
                                std::vector<CQuorvixImage>&)
    {
    }
    virtual void GetCellSubText(std::int32_t, std::int32_t, std::string&) {}
    virtual void RefreshList() {}
    virtual void OnControllerNotify(CPrxVessa*, std::uint32_t) {}

    // The warnings stay yellow whatever colours the dialog is given.
    void SetTextColour(const CColourRgba& colour) override;
    void SetDimColour(const CColourRgba& colour) override;
    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

protected:
    // Orange when the controller has a master that is not this computer;
    // else the colour given.
    CColourRgba ControllerColour(const CBaseVessa& vessa, const CColourRgba& normal) const;
    // The model's picture from the glyph page "device" at the list's row
    // height; nothing when the page has none.
    void AddControllerIcon(const CBaseVessa& vessa, std::vector<CQuorvixImage>& icons) const;
    // Yellow, centred and wrapped, added hidden.
    CAreaLabel* AddWarning(const char* text);
    void ObserveControllers();
    void ForgetController(CPrxVessa* vessa);

private:
    // A label draws its text in its dim colour.
    void TintWarnings();

    std::vector<CAreaLabel*> m_warnings;
    CPrxVessaManager* m_manager;
    std::int32_t m_modelFilter;
    CWatchSet m_watch{kWatchLimit};
    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaLabel* m_firmwareWarning = nullptr;
    CAreaGrid* m_grid = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    CAreaButtonSoft* m_ok = nullptr;
};
