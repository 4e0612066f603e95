/*
 * Edits the matrix's layers: a grid lists them, a second grid sets the mix mode, buttons and keys
 * act on the selected ones, and a preview sketches them. The proxies hold the state. Edits go to
 * the matrix, layer or selection proxy, and their notifications come back through OnNotify, which
 * repaints cells and updates the buttons. Number edits take two steps: Change notes the columns
 * and opens a dialog, and OnDialogClosed applies the value. Observation runs while the window is
 * visible, so showing it refreshes everything.
 */
#include "gui/windows/patterns/WindowLayer.h"

#include "engine/matrix/MatrixMixNames.h"
#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/SubjectLists.h"
#include "gui/dialogs/DialogRename.h"
#include "gui/dialogs/DialogUnsigned.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/SelectionCalls.h"
#include "gui/widgets/SoftButtons.h"
#include "gui/windows/patterns/AreaLayer.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/clipboard/PrxClipboard.h"
#include "proxy/matrix/PrxMatrix.h"
#include "proxy/matrix/PrxMatrixLayer.h"
#include "proxy/matrix/PrxSelectionLayer.h"
#include "proxy/options/PrxOptions.h"

#include <SDL.h>

#include <algorithm>

namespace {

constexpr int kCommandCut = 4;
constexpr int kCommandCopy = 5;
constexpr int kCommandPaste = 6;
constexpr std::int32_t kButtonColumn = 100;
constexpr std::int32_t kArrowWidth = 48;
constexpr std::int32_t kMixWidth = 150;
constexpr std::int32_t kGap = 4;

// Column 0 is the label; 1 to 4 the numbers, 5 the mask.
constexpr const char* kTitles[] = {"Label", "X", "Y", "Width", "Height", "Mask"};
// These follow one another on purpose: a range of grid columns is walked by number when a value is
// applied and when widths are set, so Height must stay right after Width.
constexpr std::int32_t kColumnX = 1;
constexpr std::int32_t kColumnY = 2;
constexpr std::int32_t kColumnWidth = 3;
constexpr std::int32_t kColumnHeight = 4;

} // namespace

// Without a hub the three proxies are null and the window still opens, with no rows and its
// buttons disabled. The children are made first because UpdateControls, called last, uses the grid
// and all eight buttons.
CWindowLayer::CWindowLayer(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false, 400, 300)
    , m_matrix(hub ? hub->GetMatrix() : nullptr)
    , m_selection(hub ? hub->GetSelectionLayer() : nullptr)
    , m_options(hub ? hub->GetOptions() : nullptr)
{
    SetName("CWindowLayer");
    SetBackgroundColour(CColourRgba(0, 0, 0, 255));

    m_layers = new LayerGrid(this, false);
    m_layers->SetName("layers grid");
    m_layers->SetColumnCount(6);
    m_layers->SetFixedColumns(false);
    m_layers->SetHeaderCallback(this, [](void*, CAreaGrid*, std::int32_t column, std::string& text) {
        // X and Y are shown untranslated. The range test on the other columns also keeps the index
        // inside kTitles.
        if (column == kColumnX || column == kColumnY)
            text = kTitles[column];
        else if (column >= 0 && column <= kColumnMask)
            text = CAreaServices::Translate(kTitles[column], true);
    });
    m_layers->SetCellCallback(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t row,
                                       std::string& text, CColourRgba& colour, bool& selected,
                                       std::vector<CQuorvixImage>& icons) {
        static_cast<CWindowLayer*>(owner)->GetLayerCell(column, row, text, colour, selected, icons);
    });
    m_layers->SetOnCellDoubleClick(this, [](void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row) {
        auto* window = static_cast<CWindowLayer*>(owner);
        // Change reads the column to edit from the grid's selection, so the clicked cell is set
        // there first.
        grid->SetSelection(CRect(column, row, 1, 1));
        CPrxMatrixLayer* layer = window->m_matrix ? window->m_matrix->GetLayer(row) : nullptr;
        if (!layer || !window->m_selection)
            return;
        // A click on a layer that is already selected keeps the whole selection, so the new number
        // can go to several layers; a click on another layer selects that one alone.
        if (!window->m_selection->Contains(layer))
            window->m_selection->SetList({layer});
        window->Change();
    });
    // The grid keeps no layers of its own for its rows: it asks for the count and for the layer of
    // a row through these two callbacks, and both cope with a missing matrix.
    m_layers->m_countOwner = this;
    m_layers->m_count = [](void* owner, LayerGrid*) -> std::int32_t {
        const auto* window = static_cast<CWindowLayer*>(owner);
        return window->m_matrix ? std::int32_t(window->m_matrix->GetLayerCount()) : 0;
    };
    m_layers->m_itemOwner = this;
    m_layers->m_item = [](void* owner, LayerGrid*, std::int32_t row) -> CPrxMatrixLayer* {
        const auto* window = static_cast<CWindowLayer*>(owner);
        return window->m_matrix ? window->m_matrix->GetLayer(row) : nullptr;
    };
    m_layers->m_chosenOwner = this;
    // The grid reports which layers were picked and why; the reason decides how they combine with
    // the present selection. The marking in the cells follows when the selection proxy notifies.
    m_layers->m_chosen = [](void* owner, LayerGrid* grid, std::int32_t reason) {
        auto* window = static_cast<CWindowLayer*>(owner);
        if (!window->m_matrix || !window->m_selection)
            return;
        // Clearing empties the mirror at once, so nothing reads an entry
        // the engine is about to drop.
        CPrxSelectionLayer& selection = *window->m_selection;
        switch (reason) {
        case selection_calls::kClear:
            selection.ClearAll();
            break;
        case selection_calls::kAdd:
            selection.AddList(grid->m_chosenItems);
            break;
        case selection_calls::kSelect:
            selection.SetList(grid->m_chosenItems);
            break;
        case selection_calls::kToggle:
            selection.ToggleList(grid->m_chosenItems);
            break;
        default:
            break;
        }
    };
    AddChild(m_layers);

    m_mix = new CAreaGrid(this, false);
    m_mix->SetName("mix grid");
    m_mix->SetColumnCount(1);
    m_mix->SetRowCount(2);
    m_mix->SetHeaderCallback(this, [](void*, CAreaGrid*, std::int32_t column, std::string& text) {
        if (column == 0)
            text = CAreaServices::Translate("Mix Mode", true);
    });
    m_mix->SetCellCallback(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t row,
                                    std::string& text, CColourRgba& colour, bool& selected,
                                    std::vector<CQuorvixImage>&) {
        if (column == 0)
            static_cast<CWindowLayer*>(owner)->GetMixCell(row, text, colour, selected);
    });
    m_mix->SetOnCellPress(this, [](void* owner, CAreaGrid*, std::int32_t, std::int32_t row) {
        // Row numbers double as mix values. A press on the mode already set sends nothing.
        auto* window = static_cast<CWindowLayer*>(owner);
        if (window->m_matrix && (row == MatrixMix::Blend || row == MatrixMix::Priority) &&
            window->m_matrix->GetMix() != row)
            window->m_matrix->SetMix(std::uint32_t(row));
    });
    AddChild(m_mix);

    m_add = soft_buttons::Add(this, "Add", true, "Add", &CWindowLayer::OnButton);
    m_remove = soft_buttons::Add(this, "Remove", true, "Remove", &CWindowLayer::OnButton);
    // A short press removes the selected layers, a long one clears the matrix of layers.
    m_remove->SetOnLongPress(this, &CWindowLayer::OnButtonLongPress);
    m_rename = soft_buttons::Add(this, "Rename", true, "Rename", &CWindowLayer::OnButton);
    m_change = soft_buttons::Add(this, "Change", true, "Change", &CWindowLayer::OnButton);
    m_fullSize = soft_buttons::Add(this, "Full Size", true, "Full Size", &CWindowLayer::OnButton);
    m_clear = soft_buttons::Add(this, "Clear", true, "Clear", &CWindowLayer::OnButton);
    m_up = soft_buttons::Add(this, nullptr, false, "up", &CWindowLayer::OnButton);
    m_down = soft_buttons::Add(this, nullptr, false, "down", &CWindowLayer::OnButton);
    soft_buttons::SetArrowIcons(m_up, m_down);

    // The preview gets the hub itself and observes the proxies on its own, so this window forwards
    // no notifications to it.
    m_preview = new CAreaLayer(this, hub);
    AddChild(m_preview);
    UpdateControls();
}

CWindowLayer::~CWindowLayer()
{
    // Matters when the window is destroyed while shown; hiding it has already emptied the set.
    m_watch.Clear(this);
}

// Runs on a change of language and each time the window is shown, as a change while hidden is not
// reported. The grids ask their callbacks for translated text, so repainting is enough for them.
void CWindowLayer::SetCaptions()
{
    m_add->SetText("Add", true);
    m_remove->SetText("Remove", true);
    m_rename->SetText("Rename", true);
    m_change->SetText("Change", true);
    m_fullSize->SetText("Full Size", true);
    m_clear->SetText("Clear", true);
    m_layers->Invalidate();
    m_mix->Invalidate();
}

std::vector<CPrxMatrixLayer*> CWindowLayer::SelectedLayers() const
{
    return selection_calls::Items(m_selection);
}

// Derives the row count and the state of each button from the proxies alone. It has to run after a
// change in the number of layers or in the selection, or the buttons would offer steps that Click
// then ignores.
void CWindowLayer::UpdateControls()
{
    CAreaButtonSoft* all[] = {m_add, m_remove, m_rename, m_change, m_fullSize, m_clear, m_up, m_down};
    if (!m_matrix || !m_selection) {
        m_layers->SetRowCount(0);
        for (CAreaButtonSoft* button : all)
            button->SetEnabled(false);
        return;
    }
    const std::uint32_t count = m_matrix->GetLayerCount();
    m_layers->SetRowCount(count);
    const std::vector<CPrxMatrixLayer*> selected = SelectedLayers();
    const bool any = !selected.empty();
    m_add->SetEnabled(count < kMaxLayers);
    m_remove->SetEnabled(any);
    m_rename->SetEnabled(any);
    m_change->SetEnabled(any);
    m_fullSize->SetEnabled(any);
    m_clear->SetEnabled(any);
    // Moving by button is for exactly one layer; otherwise the index is -1 and both arrows are
    // off. Of three layers, index 0 can go down only, index 2 up only, and index 1 both ways.
    const std::int32_t index = selected.size() == 1 ? m_matrix->IndexOfLayer(selected.front()) : -1;
    m_up->SetEnabled(index > 0);
    m_down->SetEnabled(index >= 0 && index < std::int32_t(count) - 1);
}

// Fits the mask into a square by the proportions of the layer, not those of the mask image.
// Wherever there is nothing to scale, the unpainted square is returned, so the cell still gets an
// icon.
CQuorvixImage CWindowLayer::MakeThumbnail(const CPrxMatrixLayer& layer)
{
    CQuorvixImage thumbnail(kThumbnailSide, kThumbnailSide);
    const CQuorvixImage mask = layer.GetMaskImage();
    if (layer.GetWidth() <= 0 || layer.GetHeight() <= 0 || mask.GetWidth() <= 0 || mask.GetHeight() <= 0)
        return thumbnail;
    CQuorvixImage scaled(kThumbnailSide, kThumbnailSide);
    // Height over width: a layer of 20 by 10 cells gives 0.5, a picture twice as wide as high.
    scaled.ShrinkToAspect(float(layer.GetHeight()) / float(layer.GetWidth()));
    // A very long, thin layer can shrink to a side of no pixels.
    if (scaled.GetWidth() <= 0 || scaled.GetHeight() <= 0)
        return thumbnail;
    scaled.ScaleImageFrom(mask, true);
    thumbnail.CopyImageCentred(scaled);
    return thumbnail;
}

void CWindowLayer::GetLayerCell(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour,
                                bool& selected, std::vector<CQuorvixImage>& icons) const
{
    colour = GetTextColour();
    selected = false;
    // The grid may ask for a row whose layer is gone; the cell then keeps the plain colour and no
    // text.
    const CPrxMatrixLayer* layer = m_matrix && m_selection ? m_matrix->GetLayer(row) : nullptr;
    if (!layer)
        return;
    selected = m_selection->Contains(layer);
    // Text on a marked cell takes the background colour so that it stands out from the marking.
    if (selected)
        colour = GetBackgroundColour();
    const CPoint at = layer->GetPosition();
    switch (column) {
    case 0:
        text = layer->GetLabel();
        break;
    case kColumnX:
        // Positions count from 0 in the proxy and from 1 on screen, so 0 shows as 1. The wider
        // type keeps the sum from overflowing at the largest position.
        text = std::to_string(std::int64_t(at.GetX()) + 1);
        break;
    case kColumnY:
        text = std::to_string(std::int64_t(at.GetY()) + 1);
        break;
    case kColumnWidth:
        text = std::to_string(layer->GetWidth());
        break;
    case kColumnHeight:
        text = std::to_string(layer->GetHeight());
        break;
    case kColumnMask:
        icons.push_back(MakeThumbnail(*layer));
        break;
    default:
        break;
    }
}

void CWindowLayer::GetMixCell(std::int32_t row, std::string& text, CColourRgba& colour, bool& selected) const
{
    // Colour and marking are set for any row, the text just for the two known modes.
    colour = GetTextColour();
    selected = m_matrix && m_matrix->GetMix() == row;
    if (selected)
        colour = GetBackgroundColour();
    if (row == MatrixMix::Blend || row == MatrixMix::Priority)
        text = CAreaServices::Translate(MatrixMixName(row), false);
}

void CWindowLayer::OpenRename(const std::vector<CPrxMatrixLayer*>& layers)
{
    if (GetModalChild() || layers.empty())
        return;
    // The dialog takes labelled objects, so the layer pointers are converted one by one into a new
    // list.
    std::vector<CLabelledObject*> objects(layers.begin(), layers.end());
    // The pointer is kept so that OnDialogClosed can recognise the dialog and hiding the window
    // can close it.
    m_renameDialog = new CDialogRename(this, m_matrix);
    m_renameDialog->SetLayers(objects);
    OpenDialog(m_renameDialog, false);
}

void CWindowLayer::OpenNumber(const char* caption, std::int32_t maximum, std::uint32_t preset)
{
    m_numberDialog = new CDialogUnsigned(this);
    m_numberDialog->SetCaption(caption);
    m_numberDialog->SetMinimum(1);
    // A matrix without cells would give a maximum of 0, below the minimum of 1.
    m_numberDialog->SetMaximum(std::max(maximum, 1));
    m_numberDialog->SetValue(preset);
    OpenDialog(m_numberDialog, false);
}

// Opens the dialog that suits the grid's selected columns. The first layer supplies the preset,
// but an accepted number goes to every layer selected when the dialog closes.
void CWindowLayer::Change()
{
    if (!m_matrix || !m_selection || GetModalChild())
        return;
    const std::vector<CPrxMatrixLayer*> layers = SelectedLayers();
    if (layers.empty())
        return;
    const CPrxMatrixLayer& layer = *layers.front();
    const CRect cells = m_layers->GetSelection();
    const std::int32_t first = cells.GetX();
    const std::int32_t columns = cells.GetWidth();
    const std::int32_t width = m_matrix->GetWidth();
    const std::int32_t height = m_matrix->GetHeight();
    // Kept for OnDialogClosed, which has no other record of what the number was meant for.
    m_firstColumn = first;
    m_columnCount = columns;
    if (columns == 1) {
        switch (first) {
        case 0:
            // A single layer is passed here, while the "Rename" button passes the whole selection.
            OpenRename({layers.front()});
            break;
        case kColumnX:
            // Shown from 1 as in the grid: position 0 is preset as 1, and the maximum is the
            // matrix width.
            OpenNumber("Set X", width, std::uint32_t(layer.GetPosition().GetX() + 1));
            break;
        case kColumnY:
            OpenNumber("Set Y", height, std::uint32_t(layer.GetPosition().GetY() + 1));
            break;
        case kColumnWidth:
            OpenNumber("Set Width", width, std::uint32_t(layer.GetWidth()));
            break;
        case kColumnHeight:
            OpenNumber("Set Height", height, std::uint32_t(layer.GetHeight()));
            break;
        default:
            // The mask has no number to set.
            break;
        }
    } else if (columns == 2 && first == kColumnWidth) {
        // One value for both sides: it must fit the shorter side of the
        // matrix, or a wide matrix would get layers taller than itself.
        OpenNumber("Set Width & Height", std::min(width, height), std::uint32_t(layer.GetWidth()));
    }
}

void CWindowLayer::OnDialogClosed(CArea2* dialog, std::int32_t result)
{
    if (dialog == m_renameDialog) {
        m_renameDialog = nullptr;
        return;
    }
    if (dialog != m_numberDialog)
        return;
    // The value must be read before the pointer to the dialog is dropped.
    const std::uint32_t value = m_numberDialog->GetValue();
    m_numberDialog = nullptr;
    // Result 1 is the one that applies the number. Zero is refused as well, since it would turn
    // into position -1 below.
    if (result != 1 || !m_matrix || !m_selection || value == 0)
        return;
    // The selection is read again instead of being remembered, so no layer pointer is held while
    // the dialog is open.
    for (CPrxMatrixLayer* layer : SelectedLayers()) {
        // For "Set Width & Height" the range starts at column 3 and spans 2, so a value of 5 sets
        // both sides to 5. For X alone it runs once and sets position 4.
        for (std::int32_t column = m_firstColumn; column < m_firstColumn + m_columnCount; ++column) {
            switch (column) {
            case kColumnX:
                layer->SetX(std::int32_t(value) - 1);
                break;
            case kColumnY:
                layer->SetY(std::int32_t(value) - 1);
                break;
            case kColumnWidth:
                layer->SetWidth(value);
                break;
            case kColumnHeight:
                layer->SetHeight(value);
                break;
            default:
                break;
            }
        }
    }
}

void CWindowLayer::OnButton(void* owner, CAreaButton* button)
{
    static_cast<CWindowLayer*>(owner)->Click(button);
}

void CWindowLayer::OnButtonLongPress(void* owner, CAreaButton* button)
{
    auto* window = static_cast<CWindowLayer*>(owner);
    // Needs no selected layer, unlike the short press; an empty matrix is left alone.
    if (button == window->m_remove && window->m_matrix && window->m_selection &&
        window->m_matrix->GetLayerCount() > 0)
        window->m_matrix->ClearLayers();
}

void CWindowLayer::Click(CAreaButton* button)
{
    if (!m_matrix || !m_selection || GetModalChild())
        return;
    // A copy of the list, so changes to the selection further down do not disturb the loops over
    // it.
    const std::vector<CPrxMatrixLayer*> layers = SelectedLayers();
    // Adding comes before the test for an empty selection because it needs none. The limit is
    // checked again here, as the button's state dates from the last notification.
    if (button == m_add) {
        if (m_matrix->GetLayerCount() < kMaxLayers)
            m_matrix->AddLayer();
        return;
    }
    if (layers.empty())
        return;
    if (button == m_remove) {
        m_matrix->RemoveLayers(layers);
        m_selection->ClearAll();
    } else if (button == m_rename) {
        OpenRename(layers);
    } else if (button == m_change) {
        Change();
    } else if (button == m_fullSize) {
        // Each layer resets itself; the grid learns of it through the layers' notifications.
        for (CPrxMatrixLayer* layer : layers)
            layer->ResetToMatrix();
    } else if (button == m_clear) {
        for (CPrxMatrixLayer* layer : layers) {
            // A mask of the layer's own size, filled with white. The sides are held at 0 or more
            // before the conversion, since -1 would become 4294967295 as an unsigned number.
            CQuorvixImage white(std::uint32_t(std::max(layer->GetWidth(), 0)),
                                std::uint32_t(std::max(layer->GetHeight(), 0)));
            white.Fill(CColourRgba(255, 255, 255, 255), false);
            layer->SetMaskImage(white);
        }
    } else if (button == m_up || button == m_down) {
        const std::int32_t index = m_matrix->IndexOfLayer(layers.front());
        const std::int32_t step = button == m_up ? -1 : 1;
        // The target must lie inside the list: with three layers, index 2 and step 1 give 3 and
        // nothing is sent.
        if (layers.size() == 1 && index + step >= 0 && index + step < std::int32_t(m_matrix->GetLayerCount()))
            m_matrix->MoveLayers(layers, step);
    }
}

void CWindowLayer::OnCommand(int code, bool& handled)
{
    // These early returns leave "handled" as it was, so a hidden window, or one behind a dialog,
    // does not claim the command.
    if (!IsVisible() || GetModalChild())
        return;
    if (code != kCommandCut && code != kCommandCopy && code != kCommandPaste)
        return;
    CPrxClipboard* clipboard = CPrxClipboard::Get();
    if (!clipboard || !m_matrix || !m_selection)
        return;
    handled = true;
    if (code == kCommandPaste) {
        m_matrix->PasteLayers(clipboard);
        return;
    }
    const std::vector<CPrxMatrixLayer*> layers = SelectedLayers();
    clipboard->Clear();
    // The items are made from the layers before a cut removes those layers from the matrix.
    for (const CPrxMatrixLayer* layer : layers)
        clipboard->Add(CClipboardItem::FromMatrixLayer(*layer));
    if (code == kCommandCut && !layers.empty())
        m_matrix->RemoveLayers(layers);
}

// Delete and Insert work the buttons themselves, so they take the same path through Click as the
// mouse.
CAreaButtonSoft* CWindowLayer::ButtonOfKey(int key) const
{
    switch (key) {
    case SDLK_DELETE:
        return m_remove;
    case SDLK_INSERT:
        return m_add;
    default:
        return nullptr;
    }
}

void CWindowLayer::OnKeyDown(int key, bool& handled)
{
    if (key == SDLK_UP || key == SDLK_DOWN) {
        const std::vector<CPrxMatrixLayer*> layers = SelectedLayers();
        if (m_matrix && !layers.empty()) {
            // Unlike the arrow buttons, the keys also act when several layers are selected, and
            // then move the first of them.
            m_matrix->MoveLayer(layers.front(), key == SDLK_UP ? -1 : 1);
            handled = true;
        }
        return;
    }
    if (CAreaButtonSoft* button = ButtonOfKey(key))
        soft_buttons::WorkByKey(button, true, handled);
}

void CWindowLayer::OnKeyUp(int key, bool& handled)
{
    CAreaButtonSoft* button = ButtonOfKey(key);
    // The key's release counts only for a button that is down, so a key pressed elsewhere and let
    // go here does nothing.
    if (button && button->IsPressed())
        soft_buttons::WorkByKey(button, false, handled);
}

void CWindowLayer::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (m_matrix && subject == m_matrix) {
        if (notification == NOTIFY_UNKNOWN || notification == CPrxMatrix::kNotifyLayers) {
            // Layers may have come or gone, so the watch set is renewed before the row count and
            // the buttons.
            m_matrix->ObserveLayers(this, &m_watch);
            UpdateControls();
            m_layers->Invalidate();
        } else if (notification == CPrxMatrix::kNotifyMix) {
            m_mix->Invalidate();
        }
        return;
    }
    if (m_watch.Contains(subject)) {
        auto* layer = dynamic_cast<CPrxMatrixLayer*>(subject);
        switch (notification) {
        case NOTIFY_RELEASE:
            // The watch alone ends here; the row goes when the matrix reports its new list of
            // layers.
            m_watch.Remove(this, subject);
            break;
        case NOTIFY_UNKNOWN:
        case NOTIFY_COORDINATE:
        case CPrxMatrixLayer::kNotifyWidth:
        case CPrxMatrixLayer::kNotifyHeight:
        case CPrxMatrixLayer::kNotifyMask:
        case NOTIFY_LABEL:
            // One row is repainted instead of the grid. A layer without a place in the matrix has
            // a negative index and no row.
            if (layer && layer->GetIndex() >= 0)
                m_layers->InvalidateRow(layer->GetIndex());
            break;
        default:
            break;
        }
        return;
    }
    if (m_selection && subject == m_selection) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST) {
            // The marking is worked out per cell, so any row may look different after a change of
            // selection.
            m_layers->Invalidate();
            UpdateControls();
        }
        return;
    }
    if (m_options && subject == m_options) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LANGUAGE)
            SetCaptions();
    }
}

void CWindowLayer::OnVisibilityChanged()
{
    if (IsVisible()) {
        // Observing comes first, and the refresh below then catches up with what changed while the
        // window was hidden.
        subject_lists::Observe(*this, m_matrix, m_selection, m_options);
        SetCaptions();
        if (m_matrix)
            m_matrix->ObserveLayers(this, &m_watch);
        UpdateControls();
        m_layers->Invalidate();
        m_mix->Invalidate();
    } else {
        // An open rename dialog goes at the next tick; its edits were sent
        // already.
        if (m_renameDialog)
            m_renameDialog->SetDialogResult(2);
        subject_lists::Unobserve(*this, m_matrix, m_selection, m_options);
        m_watch.Clear(this);
    }
}

void CWindowLayer::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    // Seven slots hold eight buttons, as the two arrows share the last: "up" takes 48 pixels, and
    // "down" starts at 52 and ends at 100, the width of the column.
    DistributeAreas({m_add, m_remove, m_rename, m_change, m_fullSize, m_clear, m_up}, CRect(0, 0, kButtonColumn, h),
                    3, false);
    const CRect slot = m_up->GetRect();
    m_up->SetRect(CRect(slot.GetX(), slot.GetY(), kArrowWidth, slot.GetHeight()));
    m_down->SetRect(CRect(slot.GetX() + 52, slot.GetY(), kArrowWidth, slot.GetHeight()));
    const std::int32_t mixX = std::max(w - kMixWidth, 0);
    m_mix->SetRect(CRect(mixX, 0, kMixWidth, h));
    const std::int32_t gridX = kButtonColumn + kGap;
    // The layer grid gets six tenths of the space between buttons and mix grid, the preview the
    // rest. At a width of 1000 the mix grid starts at 850, the layer grid takes 447 of 746 pixels
    // from 104 on, and the preview 291 from 555 on.
    const std::int32_t gridWidth = std::max(std::int32_t(0.6 * double(mixX - gridX)), 0);
    m_layers->SetRect(CRect(gridX, 0, gridWidth, h));
    for (std::int32_t column = kColumnX; column <= kColumnHeight; ++column)
        m_layers->SetColumnWidth(std::uint32_t(column), 60);
    m_layers->SetColumnWidth(kColumnMask, 70);
    // The label column comes last and is set to 0 first, so the grid works out its spread width
    // with the other widths in place and without the label's old one.
    m_layers->SetColumnWidth(0, 0);
    m_layers->SetColumnWidth(0, m_layers->GetSpreadColumnWidth(0, 0));
    const std::int32_t previewX = gridX + gridWidth + kGap;
    m_preview->SetRect(CRect(previewX, 0, std::max(mixX - kGap - previewX, 0), h));
}
