#pragma once
#include "gui/Area2.h"
#include "proxy/WatchSet.h"
#include "proxy/personality/PrxPersModeHold.h"
#include "proxy/personality/PrxPersReference.h"

#include <cstdint>
#include <string>

class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaGrid;
class CAreaUpDownDual;
class CProxyStagorin;
class CPrxPersManager;
class CPrxPersManufacturer;
class CPrxPersMode;
class CPrxPersModel;
class CPrxSelectionPersManufacturer;
class CPrxSelectionPersModel;
class CPrxSelectionPersMode;

// Picks a personality from the library: a manufacturer, one of its models
// and, where the model has modes, one of its modes, with the pointer, the
// cursor keys or by typing the first letters of a manufacturer. In add mode
// it also asks how many fixtures to patch; in change mode it only picks. It
// changes nothing in the show: the opener reads the result (1 confirmed, 2
// cancelled), the reference and the count. The picks live in the hub's
// selections, so a dialog opened again shows the last one.
class CDialogPersonality : public CArea2
{
public:
    static constexpr float kSearchSeconds = 2.0f;

    CDialogPersonality(CArea2* parent, CProxyStagorin* hub, bool addMode);
    ~CDialogPersonality() override;

    const CPrxPersReference& GetPersonality() const { return m_result; }
    // The spinner's value; 0 in change mode.
    std::uint32_t GetCount() const;
    bool IsAddMode() const { return m_addMode; }

    // The picks that count: a model only under the picked manufacturer, a
    // mode only under the picked model.
    CPrxPersManufacturer* PickedManufacturer() const;
    CPrxPersModel* PickedModel() const;
    CPrxPersMode* PickedMode() const;
    const std::string& GetSearchText() const { return m_search; }
    void Refresh();
    void Confirm();

    CAreaGrid* GetManufacturerList() const { return m_manufacturers; }
    CAreaGrid* GetModelList() const { return m_models; }
    CAreaGrid* GetModeList() const { return m_modes; }
    CAreaButtonSoft* GetConfirmButton() const { return m_confirm; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }
    CAreaUpDownDual* GetSpinner() const { return m_spinner; }
    CAreaCaptionBar* GetCaptionBar() const { return m_captionBar; }
    // The texts of one cell of the three lists (list 0 manufacturers, 1 models, 2 modes).
    std::string GetCellText(int list, std::int32_t column, std::int32_t row) const;
    std::string GetHeaderText(int list, std::int32_t column) const;

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void Layout() override;
    void OnTick(double seconds) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;

private:
    static void OnCell(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row, std::string& text,
                       CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>& icons);
    static void OnHeader(void* owner, CAreaGrid* grid, std::int32_t column, std::string& text);
    static void OnPress(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row);
    static void OnDoubleClick(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row);
    void Press(CAreaGrid* grid, std::int32_t row);
    void DoubleClickOn(CAreaGrid* grid);
    void Search(int key);
    void RefillModels();
    void RefillModes();
    void ScrollToManufacturer();
    void InvalidateLists();
    static bool IsSearchKey(int key);

    bool m_addMode;
    CPrxPersManager* m_manager;
    CPrxSelectionPersManufacturer* m_pickedManufacturer;
    CPrxSelectionPersModel* m_pickedModel;
    CPrxSelectionPersMode* m_pickedMode;
    CAreaGrid* m_manufacturers = nullptr;
    CAreaGrid* m_models = nullptr;
    CAreaGrid* m_modes = nullptr;
    CAreaButtonSoft* m_confirm = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    CAreaUpDownDual* m_spinner = nullptr;
    CAreaCaptionBar* m_captionBar = nullptr;
    std::string m_search;
    float m_sinceKey = 0;
    CPrxPersReference m_result;
    CWatchSet m_manufacturerWatch;
    CWatchSet m_modelWatch;
    CWatchSet m_modeWatch;
    // The picked model's modes are mirrored while it is picked.
    CPrxPersModeHold m_modeHold;
};
