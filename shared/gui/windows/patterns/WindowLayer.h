#pragma once
#include "gui/Area2.h"
#include "gui/widgets/AreaGridSmart.h"
#include "proxy/WatchSet.h"

#include <cstdint>
#include <string>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CAreaGrid;
class CAreaLayer;
class CDialogRename;
class CDialogUnsigned;
class CPrxMatrix;
class CPrxMatrixLayer;
class CPrxOptions;
class CPrxSelectionLayer;
class CProxyStagorin;

// The matrix layers' page: the layers in a grid (label, X, Y, width, height
// and a thumbnail of the mask), the buttons that add, remove, rename, edit,
// fit to the matrix, clear the mask of and move layers at the left, a sketch
// of where the layers lie in the matrix, and the matrix's mix mode at the
// right. Every change is one undo step through the matrix and layer
// proxies; the grids follow their notifications. Positions are shown from
// 1 and stored from 0.
//
// User-interface thread only.
class CWindowLayer : public CArea2
{
public:
    using LayerGrid = CAreaGridSmart<CPrxMatrixLayer>;

    static constexpr std::uint32_t kMaxLayers = 32;
    static constexpr std::int32_t kColumnMask = 5;
    static constexpr std::int32_t kThumbnailSide = 64;

    CWindowLayer(CArea2* parent, CProxyStagorin* hub);
    ~CWindowLayer() override;

    LayerGrid* GetLayerGrid() const { return m_layers; }
    CAreaGrid* GetMixGrid() const { return m_mix; }
    CAreaLayer* GetPreview() const { return m_preview; }
    CAreaButtonSoft* GetAddButton() const { return m_add; }
    CAreaButtonSoft* GetRemoveButton() const { return m_remove; }
    CAreaButtonSoft* GetRenameButton() const { return m_rename; }
    CAreaButtonSoft* GetChangeButton() const { return m_change; }
    CAreaButtonSoft* GetFullSizeButton() const { return m_fullSize; }
    CAreaButtonSoft* GetClearButton() const { return m_clear; }
    CAreaButtonSoft* GetUpButton() const { return m_up; }
    CAreaButtonSoft* GetDownButton() const { return m_down; }
    CDialogRename* GetRenameDialog() const { return m_renameDialog; }
    CDialogUnsigned* GetNumberDialog() const { return m_numberDialog; }

    // A cell as it is drawn; the mask column's thumbnail comes as an icon.
    void GetLayerCell(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour, bool& selected,
                      std::vector<CQuorvixImage>& icons) const;
    void GetMixCell(std::int32_t row, std::string& text, CColourRgba& colour, bool& selected) const;
    // The mask on a black square of the thumbnail's side, in the layer's
    // proportions and centred; the black square alone for an empty layer.
    static CQuorvixImage MakeThumbnail(const CPrxMatrixLayer& layer);
    // Row count and the enabled states of the buttons.
    void UpdateControls();
    // What Change and a double click do with the grid's selected cells.
    void Change();

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;
    void OnVisibilityChanged() override;
    void OnDialogClosed(CArea2* dialog, std::int32_t result) override;
    void OnCommand(int code, bool& handled) override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    static void OnButtonLongPress(void* owner, CAreaButton* button);
    void Click(CAreaButton* button);
    void OpenRename(const std::vector<CPrxMatrixLayer*>& layers);
    void OpenNumber(const char* caption, std::int32_t maximum, std::uint32_t preset);
    void SetCaptions();
    std::vector<CPrxMatrixLayer*> SelectedLayers() const;
    CAreaButtonSoft* ButtonOfKey(int key) const;

    CPrxMatrix* m_matrix;
    CPrxSelectionLayer* m_selection;
    CPrxOptions* m_options;
    LayerGrid* m_layers = nullptr;
    CAreaGrid* m_mix = nullptr;
    CDialogRename* m_renameDialog = nullptr;
    CDialogUnsigned* m_numberDialog = nullptr;
    CAreaButtonSoft* m_up = nullptr;
    CAreaButtonSoft* m_down = nullptr;
    CAreaButtonSoft* m_add = nullptr;
    CAreaButtonSoft* m_remove = nullptr;
    CAreaButtonSoft* m_rename = nullptr;
    CAreaButtonSoft* m_change = nullptr;
    CAreaButtonSoft* m_fullSize = nullptr;
    CAreaButtonSoft* m_clear = nullptr;
    CAreaLayer* m_preview = nullptr;
    CWatchSet m_watch{CWatchSet::kDefaultLimit};
    // The grid columns the open number dialog edits.
    std::int32_t m_firstColumn = 0;
    std::int32_t m_columnCount = 0;
};
