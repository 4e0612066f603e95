#include "gui/Area2.h"

#include "gui/AreaServices.h"
#include "gui/FontManager.h"
#include "utils/text/Utf8Text.h"
#include "gui/TextureAdapter.h"
#include "utils/image/Surface.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <set>
#include <unordered_map>
#include <utility>

namespace {

constexpr std::int32_t kDefaultWidth = 100;
constexpr std::int32_t kDefaultHeight = 100;
constexpr std::int32_t kDefaultFontSize = 14;
constexpr const char* kDefaultFontName = "arial";
constexpr CColourRgba kDefaultTextColour(208, 208, 208, 255);
constexpr CColourRgba kDefaultBackgroundColour(0u);
constexpr float kDimLevel = 0.8f;

constexpr std::int32_t kMaxX = 5000;
constexpr std::int32_t kMaxY = 2500;
constexpr std::int32_t kDialogMargin = 20;
constexpr std::int32_t kDistributeMaxWidth = 2560;
constexpr std::int32_t kDistributeMinHeight = 5;
constexpr std::int32_t kContentInset = 4;

// Counts the wakes of resting areas, the children added and the dialogs
// opened: a subtree found resting at one count is ticked again at the next.
std::atomic<std::uint64_t> g_tickWakes{1};
// Counts what may make a clean tree need drawing: areas marked dirty, shown
// or hidden, children added and dialogs opened.
std::atomic<std::uint64_t> g_drawingChanges{1};
constexpr std::int32_t kFitTextSmallestTriedSize = 10;

// The own image of a buffered area has the area's size; a side below zero
// counts as zero.
std::uint32_t ImageSide(std::int32_t side)
{
    return side > 0 ? static_cast<std::uint32_t>(side) : 0u;
}

// The serial number of the next area made.
std::uint64_t NextAreaSerial()
{
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}

} // namespace

// ---- Construction -----------------------------------------------------------

CArea2::CArea2(CArea2* parent, bool buffered, std::int32_t width, std::int32_t height)
    : m_parent(parent),
      m_textColour(kDefaultTextColour),
      m_backgroundColour(kDefaultBackgroundColour),
      m_dimColour(kDefaultTextColour.Scaled(kDimLevel)),
      m_buffered(buffered),
      m_width(width),
      m_height(height),
      m_fontSize(kDefaultFontSize),
      m_fontName(kDefaultFontName),
      m_serial(NextAreaSerial())
{
    if (parent != nullptr) {
        m_textColour = parent->m_textColour;
        m_backgroundColour = parent->m_backgroundColour;
        m_dimColour = parent->m_dimColour;
        m_fontSize = parent->m_fontSize;
    }
    LookUpFont();
    if (m_buffered)
        m_ownImage = CQuorvixImage(ImageSide(m_width), ImageSide(m_height));
}

CArea2::CArea2(CArea2* parent, bool buffered) : CArea2(parent, buffered, kDefaultWidth, kDefaultHeight)
{
}

CArea2::~CArea2()
{
    DeleteChildren();
}

void CArea2::LookUpFont()
{
    m_font = CFontManager::Get().GetFont(m_fontName, m_fontSize);
}

void CArea2::ResizeOwnImage()
{
    if (m_buffered && !m_imagesReleased)
        m_ownImage.Resize(ImageSide(m_width), ImageSide(m_height), true);
}

void CArea2::ReleaseImages()
{
    m_ownImage = CQuorvixImage();
}

std::size_t CArea2::GetImageBytes() const
{
    return BytesOf(m_ownImage);
}

std::size_t CArea2::BytesOf(const CBaseImage& image)
{
    return std::size_t(image.GetWidth()) * image.GetHeight() * sizeof(CColourRgba);
}

std::size_t CArea2::GetSubtreeImageBytes() const
{
    std::size_t bytes = GetImageBytes();
    if (m_modal != nullptr)
        bytes += m_modal->GetSubtreeImageBytes();
    for (const CArea2* child : m_children)
        bytes += child->GetSubtreeImageBytes();
    return bytes;
}

// ---- Tree -------------------------------------------------------------------

void CArea2::AddChild(CArea2* child, bool addedHidden)
{
    if (child == nullptr)
        return;
    m_children.push_back(child);
    // The new child is ticked from the next pass on, whatever rests around
    // it, and drawn at the next frame.
    g_tickWakes.fetch_add(1, std::memory_order_relaxed);
    g_drawingChanges.fetch_add(1, std::memory_order_relaxed);
    child->SetVisible(addedHidden ? false : m_visible);
    child->Layout();
}

void CArea2::DeleteChild(CArea2* child)
{
    const bool inList = std::find(m_children.begin(), m_children.end(), child) != m_children.end();
    const bool isModal = child != nullptr && child == m_modal;
    m_captures.clear();
    m_focus = nullptr;
    m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
    if (isModal)
        m_modal = nullptr;
    // Only an area this one owns is deleted: anything else belongs to
    // someone else, who deletes it.
    if (child != nullptr && (inList || isModal))
        delete child;
    Invalidate();
}

void CArea2::DeleteChildren()
{
    if (m_modal != nullptr) {
        CArea2* dialog = m_modal;
        m_modal = nullptr;
        delete dialog;
    }
    if (m_children.empty())
        return;
    m_captures.clear();
    m_focus = nullptr;
    // Taken out of the list before deletion, so that a child's destructor
    // never finds itself or a deleted sibling here.
    std::vector<CArea2*> children;
    children.swap(m_children);
    std::set<CArea2*> deleted;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (*it != nullptr && deleted.insert(*it).second)
            delete *it;
    }
    Invalidate();
}

CArea2* CArea2::GetChild(int index) const
{
    if (index < 0 || index >= GetChildCount())
        return nullptr;
    return m_children[static_cast<std::size_t>(index)];
}

int CArea2::IndexOfChild(const CArea2* child) const
{
    const auto it = std::find(m_children.begin(), m_children.end(), child);
    return it == m_children.end() ? -1 : static_cast<int>(it - m_children.begin());
}

int CArea2::GetIndexInParent() const
{
    return m_parent == nullptr ? 0 : m_parent->IndexOfChild(this);
}

bool CArea2::HitTest(const CPoint& point) const
{
    return GetRect().Contains(point);
}

CArea2* CArea2::GetChildAt(const CPoint& point)
{
    for (CArea2* child : m_children) {
        if (child->GetRect().Contains(point))
            return child;
    }
    return this;
}

// ---- Pointer captures and focus --------------------------------------------

void CArea2::SetCapture(std::int64_t pointerId, CArea2* child)
{
    if (child == nullptr)
        m_captures.erase(pointerId);
    else
        m_captures[pointerId] = child;
}

CArea2* CArea2::GetCapture(std::int64_t pointerId) const
{
    const auto it = m_captures.find(pointerId);
    return it == m_captures.end() ? nullptr : it->second;
}

void CArea2::ReleaseCapturesOf(const CArea2* child)
{
    std::erase_if(m_captures, [child](const auto& entry) { return entry.second == child; });
}

void CArea2::SetFocus(CArea2* child)
{
    if (child == m_focus)
        return;
    m_focus = child;
    // An area that rests from ticks may have work now that it has the focus
    // (a field's cursor blinks).
    if (child != nullptr)
        child->WakeTicks();
}

bool CArea2::HasFocus() const
{
    return m_parent != nullptr && m_parent->IsFocus(this);
}

// ---- Routing of input -------------------------------------------------------

namespace {

constexpr const char* kRefusedSound = "negative";
constexpr std::int64_t kMousePointer = 0;
constexpr int kCommandTextInputStarted = 2;
constexpr int kCommandTextInputStopped = 3;
constexpr int kEditionStagorin = 0;

} // namespace

std::vector<CArea2::SChildEntry> CArea2::SnapshotChildren() const
{
    std::vector<SChildEntry> entries;
    entries.reserve(m_children.size());
    for (CArea2* child : m_children)
        entries.push_back({child, child->m_serial});
    return entries;
}

bool CArea2::IsStillChild(const SChildEntry& entry) const
{
    // Only an area found in the list is alive, so only then is its serial read.
    for (const CArea2* child : m_children)
        if (child == entry.area)
            return child->m_serial == entry.serial;
    return false;
}

bool CArea2::IsChild(const CArea2* area) const
{
    return area != nullptr && std::find(m_children.begin(), m_children.end(), area) != m_children.end();
}

CArea2* CArea2::CapturedChild(std::int64_t pointerId) const
{
    CArea2* child = GetCapture(pointerId);
    return IsChild(child) ? child : nullptr;
}

CPoint CArea2::IntoChild(const CArea2* child, const CPoint& point)
{
    return CPoint::Difference(point, child->GetPosition());
}

template <typename Pass>
void CArea2::RouteTopmostFirst(const CPoint& point, bool& handled, std::int64_t capturePointer, bool capture,
                               Pass pass)
{
    // The routing loops walk a copy of the list and check that each child is
    // still one before calling it: a handler may delete children.
    const std::vector<SChildEntry> children = SnapshotChildren();
    for (auto it = children.rbegin(); it != children.rend() && !handled; ++it) {
        CArea2* child = it->area;
        if (!IsStillChild(*it) || !child->HitTest(point))
            continue;
        if (capture)
            SetCapture(capturePointer, child);
        pass(child, IntoChild(child, point));
    }
}

template <typename Pass>
bool CArea2::OfferToDialogAt(const CPoint& point, bool refusalSound, Pass pass)
{
    if (m_modal == nullptr)
        return false;
    if (m_modal->HitTest(point))
        pass(m_modal, IntoChild(m_modal, point));
    else if (refusalSound)
        CAreaServices::PlaySound(kRefusedSound);
    return true;
}

void CArea2::PointerDown(std::int64_t pointerId, const CPoint& point, int button, bool& handled)
{
    if (!m_visible)
        return;
    if (OfferToDialogAt(point, true, [&](CArea2* dialog, const CPoint& inDialog) {
            dialog->PointerDown(pointerId, inDialog, button, handled);
        }))
        return;
    RouteTopmostFirst(point, handled, pointerId, true, [&](CArea2* child, const CPoint& inChild) {
        child->PointerDown(pointerId, inChild, button, handled);
    });
    if (!handled) {
        SetCapture(pointerId, nullptr);
        OnPointerDown(point, button, handled);
    }
}

void CArea2::PointerMove(std::int64_t pointerId, const CPoint& point)
{
    if (!m_visible)
        return;
    if (m_modal != nullptr) {
        m_modal->PointerMove(pointerId, IntoChild(m_modal, point));
        return;
    }
    if (CArea2* captured = CapturedChild(pointerId)) {
        captured->PointerMove(pointerId, IntoChild(captured, point));
        return;
    }
    OnPointerMove(point);
}

void CArea2::PointerUp(std::int64_t pointerId, const CPoint& point, bool& handled)
{
    if (!m_visible)
        return;
    if (m_modal != nullptr) {
        m_modal->PointerUp(pointerId, IntoChild(m_modal, point), handled);
        return;
    }
    if (CArea2* captured = CapturedChild(pointerId)) {
        captured->PointerUp(pointerId, IntoChild(captured, point), handled);
        return;
    }
    RouteTopmostFirst(point, handled, pointerId, false, [&](CArea2* child, const CPoint& inChild) {
        child->PointerUp(pointerId, inChild, handled);
    });
    if (!handled)
        OnPointerUp(point, handled);
}

void CArea2::DoubleClick(std::int64_t pointerId, const CPoint& point, int button, bool& handled)
{
    if (!m_visible)
        return;
    if (OfferToDialogAt(point, true, [&](CArea2* dialog, const CPoint& inDialog) {
            dialog->DoubleClick(pointerId, inDialog, button, handled);
        }))
        return;
    RouteTopmostFirst(point, handled, pointerId, false, [&](CArea2* child, const CPoint& inChild) {
        child->DoubleClick(pointerId, inChild, button, handled);
    });
    if (!handled)
        OnDoubleClick(point, button, handled);
}

void CArea2::Click(std::int64_t pointerId, const CPoint& point, int button, bool& handled)
{
    if (!m_visible)
        return;
    if (OfferToDialogAt(point, false, [&](CArea2* dialog, const CPoint& inDialog) {
            dialog->Click(pointerId, inDialog, button, handled);
        }))
        return;
    RouteTopmostFirst(point, handled, pointerId, false, [&](CArea2* child, const CPoint& inChild) {
        child->Click(pointerId, inChild, button, handled);
    });
    if (!handled)
        OnClick(point, button, handled);
}

void CArea2::Wheel(std::int64_t pointerId, const CPoint& point, int amount, bool& handled)
{
    if (!m_visible)
        return;
    if (OfferToDialogAt(point, false, [&](CArea2* dialog, const CPoint& inDialog) {
            dialog->Wheel(pointerId, inDialog, amount, handled);
        }))
        return;
    RouteTopmostFirst(point, handled, pointerId, true, [&](CArea2* child, const CPoint& inChild) {
        child->Wheel(pointerId, inChild, amount, handled);
    });
    if (!handled) {
        SetCapture(pointerId, nullptr);
        OnWheel(point, amount, handled);
    }
}

void CArea2::Drop(std::int64_t pointerId, const CPoint& point, void* payload, bool& handled)
{
    if (!m_visible)
        return;
    if (OfferToDialogAt(point, false, [&](CArea2* dialog, const CPoint& inDialog) {
            dialog->Drop(pointerId, inDialog, payload, handled);
        }))
        return;
    // Bottom first, unlike the other pointer events.
    const std::vector<SChildEntry> children = SnapshotChildren();
    for (std::size_t i = 0; i < children.size() && !handled; ++i) {
        CArea2* child = children[i].area;
        if (!IsStillChild(children[i]) || !child->HitTest(point))
            continue;
        SetCapture(pointerId, child);
        child->Drop(pointerId, IntoChild(child, point), payload, handled);
    }
    if (!handled) {
        SetCapture(pointerId, nullptr);
        OnDrop(point, payload, handled);
    }
}

int CArea2::DragOver(const CPoint& point, void* payload, bool& handled)
{
    if (!m_visible)
        return kCursorNoDrag;
    if (m_modal != nullptr) {
        if (m_modal->HitTest(point))
            return m_modal->DragOver(IntoChild(m_modal, point), payload, handled);
        return kCursorNoDrag;
    }
    const std::vector<SChildEntry> children = SnapshotChildren();
    for (const SChildEntry& entry : children) {
        CArea2* child = entry.area;
        if (!IsStillChild(entry) || !child->HitTest(point))
            continue;
        const int cursor = child->DragOver(IntoChild(child, point), payload, handled);
        if (handled)
            return cursor;
    }
    return OnDragOver(point, payload, handled);
}

void CArea2::Gesture(const CPoint& point, bool& handled)
{
    if (!m_visible)
        return;
    if (m_modal != nullptr) {
        m_modal->Gesture(IntoChild(m_modal, point), handled);
        return;
    }
    RouteTopmostFirst(point, handled, kMousePointer, false,
                      [&](CArea2* child, const CPoint& inChild) { child->Gesture(inChild, handled); });
    if (!handled)
        OnGesture(point, handled);
}

template <typename PassToChild, typename Own>
void CArea2::RouteKey(bool& handled, PassToChild passToChild, Own own)
{
    if (m_modal != nullptr) {
        passToChild(m_modal);
        // Typing into a dialog must not also work the areas around its holder.
        handled = true;
        return;
    }
    CArea2* target = m_focus != nullptr ? m_focus : GetCapture(kMousePointer);
    if (!IsChild(target))
        target = nullptr;
    if (target != nullptr && target->IsVisible())
        passToChild(target);
    // Copied, and each child checked before it is called: a handler may
    // delete children.
    const std::vector<SChildEntry> children = SnapshotChildren();
    for (std::size_t i = 0; i < children.size() && !handled; ++i) {
        CArea2* child = children[i].area;
        if (child != target && IsStillChild(children[i]) && child->IsVisible())
            passToChild(child);
    }
    if (!handled)
        own();
}

void CArea2::KeyDown(int key, bool& handled)
{
    if (!m_visible)
        return;
    RouteKey(
        handled, [&](CArea2* child) { child->KeyDown(key, handled); }, [&] { OnKeyDown(key, handled); });
}

void CArea2::KeyUp(int key, bool& handled)
{
    if (!m_visible)
        return;
    RouteKey(
        handled, [&](CArea2* child) { child->KeyUp(key, handled); }, [&] { OnKeyUp(key, handled); });
}

void CArea2::DispatchCommand(CArea2* root, int code, bool& handled)
{
    if (root == nullptr || !root->m_visible)
        return;
    if (root->m_modal != nullptr) {
        DispatchCommand(root->m_modal, code, handled);
        if (handled)
            return;
    }
    const std::vector<SChildEntry> children = root->SnapshotChildren();
    for (std::size_t i = 0; i < children.size() && !handled; ++i) {
        if (root->IsStillChild(children[i]))
            DispatchCommand(children[i].area, code, handled);
    }
    if (!handled)
        root->OnCommand(code, handled);
}

void CArea2::QueryQuitTree(CArea2* root, bool& veto)
{
    if (root == nullptr)
        return;
    for (std::size_t i = 0; i < root->m_children.size(); ++i) {
        root->m_children[i]->QueryQuit(veto);
        if (veto)
            return;
    }
    root->QueryQuit(veto);
}

void CArea2::ForwardPointerMoveToParent(const CPoint& point)
{
    if (m_parent != nullptr)
        m_parent->OnPointerMove(point);
}

// ---- Modal dialogs ----------------------------------------------------------

void CArea2::OpenDialog(CArea2* dialog, bool cover)
{
    if (dialog == nullptr)
        return;
    if (dialog != m_modal) {
        if (m_modal != nullptr) {
            CArea2* previous = m_modal;
            m_modal = nullptr;
            OnDialogClosed(previous, previous->m_dialogResult);
            delete previous;
        }
        // A dialog is owned as the modal child only, never twice.
        m_children.erase(std::remove(m_children.begin(), m_children.end(), dialog), m_children.end());
        ReleaseCapturesOf(dialog);
        if (m_focus == dialog)
            m_focus = nullptr;
        m_modal = dialog;
        // The dialog is ticked, and its result seen, from the next pass on.
        g_tickWakes.fetch_add(1, std::memory_order_relaxed);
        g_drawingChanges.fetch_add(1, std::memory_order_relaxed);
    }
    m_dialogCovers = cover;
    PlaceDialog();
    dialog->SetVisible(m_visible);
}

void CArea2::PlaceDialog()
{
    if (m_modal == nullptr)
        return;
    if (m_dialogCovers) {
        m_modal->SetRect(GetClientRect());
        return;
    }
    // A holder too low for the margin leaves its dialog's height alone.
    if (m_height >= kDialogMargin && m_modal->m_height > m_height - kDialogMargin)
        m_modal->SetHeight(m_height - kDialogMargin);
    m_modal->SetPositionClamped(CPoint(m_width / 2 - m_modal->m_width / 2, m_height / 2 - m_modal->m_height / 2));
}

// ---- Geometry ---------------------------------------------------------------

void CArea2::SetX(std::int32_t x)
{
    x = std::clamp(x, 0, kMaxX);
    if (x == m_position.GetX())
        return;
    m_position = CPoint(x, m_position.GetY());
    if (m_buffered)
        Refresh(false);
}

void CArea2::SetY(std::int32_t y)
{
    y = std::min(y, kMaxY);
    if (y == m_position.GetY())
        return;
    m_position = CPoint(m_position.GetX(), y);
    if (m_buffered)
        Refresh(false);
}

void CArea2::SetPositionClamped(const CPoint& position)
{
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(0, &mode) != 0) {
        mode.w = 0;
        mode.h = 0;
    }
    const CPoint clamped(std::clamp(position.GetX(), 0, std::max(mode.w, 0)),
                         std::clamp(position.GetY(), 0, std::max(mode.h, 0)));
    if (clamped == m_position)
        return;
    m_position = clamped;
    if (m_buffered)
        Refresh(false);
}

void CArea2::SetWidth(std::int32_t width)
{
    if (width == m_width)
        return;
    m_width = width;
    ResizeOwnImage();
    Refresh(false);
}

void CArea2::SetHeight(std::int32_t height)
{
    if (height == m_height)
        return;
    m_height = height;
    ResizeOwnImage();
    Refresh(false);
}

void CArea2::SetSize(std::int32_t width, std::int32_t height)
{
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    ResizeOwnImage();
    Refresh(false);
}

void CArea2::SetSizeFromImage(const CBaseImage& image)
{
    SetSize(image.GetWidth(), image.GetHeight());
}

void CArea2::SetRect(const CRect& rect)
{
    m_position = rect.GetOrigin();
    SetSize(rect.GetWidth(), rect.GetHeight());
}

void CArea2::FitAspect(float ratio)
{
    if (m_width == 0)
        return;
    const float current = static_cast<float>(m_height) / static_cast<float>(m_width);
    if (ratio > current)
        SetWidth(static_cast<std::int32_t>(current / ratio * static_cast<float>(m_width)));
    else if (ratio < current)
        SetHeight(static_cast<std::int32_t>(ratio / current * static_cast<float>(m_height)));
}

CRect CArea2::GetContentRect() const
{
    CRect content = GetClientRect();
    content.Inset(kContentInset);
    return content;
}

CRect CArea2::ScaledDialogSize(std::int32_t width, std::int32_t height)
{
    return CRect(0, 0, width, height);
}

void CArea2::DistributeAreas(const std::vector<CArea2*>& areas, const CRect& rect, std::int32_t gap,
                             bool horizontal)
{
    if (rect.GetWidth() >= kDistributeMaxWidth || rect.GetHeight() <= kDistributeMinHeight)
        return;
    const auto n = static_cast<std::int64_t>(areas.size());
    if (n == 0)
        return;
    std::vector<CRect> cells(areas.size(), rect);
    if (horizontal || n >= 2) {
        // Along the chosen axis: start and length of the whole and of each cell.
        const std::int64_t start = horizontal ? rect.GetX() : rect.GetY();
        const std::int64_t length = horizontal ? rect.GetWidth() : rect.GetHeight();
        const std::int64_t share = (length - (n - 1) * gap) / n;
        std::vector<std::int64_t> from(areas.size(), start);
        std::vector<std::int64_t> size(areas.size(), share);
        from[n - 1] = start + length - share;
        for (std::int64_t i = 1; i <= n - 2; ++i) {
            const std::int64_t previousEnd = from[i - 1] + size[i - 1];
            from[i] = previousEnd + gap;
            size[i] = (from[n - 1] - previousEnd - (n - i) * gap) / (n - i - 1);
        }
        for (std::int64_t i = 0; i < n; ++i) {
            const auto f = static_cast<std::int32_t>(from[i]);
            const auto s = static_cast<std::int32_t>(size[i]);
            cells[i] = horizontal ? CRect(f, rect.GetY(), s, rect.GetHeight())
                                  : CRect(rect.GetX(), f, rect.GetWidth(), s);
        }
    }
    for (std::size_t i = 0; i < areas.size(); ++i) {
        if (areas[i] != nullptr)
            areas[i]->SetRect(cells[i]);
    }
}

// ---- Flags and appearance ---------------------------------------------------

void CArea2::SetVisible(bool visible)
{
    const bool changed = visible != m_visible;
    if (changed) {
        m_visible = visible;
        g_drawingChanges.fetch_add(1, std::memory_order_relaxed);
        // A buffered area shown again takes its image back before it is
        // painted from its parent.
        if (m_visible) {
            m_imagesReleased = false;
            ResizeOwnImage();
        }
        Refresh(false);
        if (!m_visible) {
            ReleaseImages();
            m_imagesReleased = true;
            if (m_parent != nullptr)
                m_parent->Invalidate();
        }
    }
    for (std::size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->SetVisible(m_visible);
    // An open dialog is shown and hidden with the area that holds it.
    if (m_modal != nullptr)
        m_modal->SetVisible(m_visible);
    if (changed)
        OnVisibilityChanged();
}

void CArea2::SetEnabled(bool enabled)
{
    if (enabled != m_enabled) {
        m_enabled = enabled;
        Invalidate();
    }
    for (std::size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->SetEnabled(m_enabled);
}

void CArea2::SetTextColour(const CColourRgba& colour)
{
    if (!colour.Equals(m_textColour)) {
        m_textColour = colour;
        Invalidate();
    }
    for (std::size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->SetTextColour(colour);
}

void CArea2::SetBackgroundColour(const CColourRgba& colour)
{
    if (!colour.Equals(m_backgroundColour)) {
        m_backgroundColour = colour;
        Invalidate();
    }
    for (std::size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->SetBackgroundColour(colour);
}

void CArea2::StoreTextColour(const CColourRgba& colour)
{
    if (!colour.Equals(m_textColour)) {
        m_textColour = colour;
        Invalidate();
    }
}

void CArea2::StoreBackgroundColour(const CColourRgba& colour)
{
    if (!colour.Equals(m_backgroundColour)) {
        m_backgroundColour = colour;
        Invalidate();
    }
}

void CArea2::StoreDimColour(const CColourRgba& colour)
{
    if (!colour.Equals(m_dimColour)) {
        m_dimColour = colour;
        Invalidate();
    }
}

void CArea2::SetDimColour(const CColourRgba& colour)
{
    if (!colour.Equals(m_dimColour)) {
        m_dimColour = colour;
        Invalidate();
    }
    for (std::size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->SetDimColour(colour);
}

void CArea2::Refresh(bool force)
{
    const bool wasVisible = m_visible;
    if (m_buffered && m_parent != nullptr)
        m_parent->PaintChildBackground(this);
    if (wasVisible || force) {
        Layout();
        Invalidate();
    }
}

void CArea2::Tick(double seconds)
{
    const std::uint64_t wakes = g_tickWakes.load(std::memory_order_relaxed);
    if (m_restingSince == wakes)
        return;
    if (m_modal != nullptr) {
        CArea2* dialog = m_modal;
        dialog->Tick(seconds);
        // The dialog's own tick may have replaced or deleted it.
        if (m_modal == dialog && dialog->m_dialogResult != 0) {
            m_modal = nullptr;
            OnDialogClosed(dialog, dialog->m_dialogResult);
            delete dialog;
            Invalidate();
        }
    }
    OnTick(seconds);
    // Children that all rested at the last pass have nothing to do until
    // something wakes (a child or dialog arriving wakes the ticks as well),
    // so an area that ticks on its own does not pass over them every frame.
    bool childrenRest = m_childrenRestingSince == g_tickWakes.load(std::memory_order_relaxed);
    if (!childrenRest) {
        for (std::size_t i = 0; i < m_children.size(); ++i)
            m_children[i]->Tick(seconds);
        // Nothing that woke during the pass is taken for resting.
        childrenRest = g_tickWakes.load(std::memory_order_relaxed) == wakes;
        for (std::size_t i = 0; childrenRest && i < m_children.size(); ++i)
            childrenRest = m_children[i]->m_restingSince == wakes;
        m_childrenRestingSince = childrenRest ? wakes : 0;
    }
    const bool resting = childrenRest && m_tickless && m_modal == nullptr &&
                         g_tickWakes.load(std::memory_order_relaxed) == wakes;
    m_restingSince = resting ? wakes : 0;
}

void CArea2::WakeTicks()
{
    m_tickless = false;
    g_tickWakes.fetch_add(1, std::memory_order_relaxed);
}

bool CArea2::IsSubtreeResting() const
{
    return m_restingSince == g_tickWakes.load(std::memory_order_relaxed);
}

// ---- Drawing ----------------------------------------------------------------

void CArea2::PaintChildBackground(CArea2* child)
{
    if (child == nullptr)
        return;
    if (m_buffered)
        child->m_ownImage.CopyImageAt(CPoint(-child->GetX(), -child->GetY()), m_ownImage, false);
    else
        child->m_ownImage.Fill(m_backgroundColour, false);
}

void CArea2::Invalidate()
{
    m_dirty = true;
    MarkAncestors();
}

void CArea2::InvalidateIfLookChanged()
{
    if (m_lookPending)
        return;
    m_lookPending = true;
    MarkAncestors();
}

void CArea2::MarkAncestors()
{
    // An ancestor marked already has every ancestor above it marked.
    for (CArea2* area = m_parent; area != nullptr && !area->m_markedBelow; area = area->m_parent)
        area->m_markedBelow = true;
}

bool CArea2::NeedsRedraw() const
{
    if (!m_visible)
        return false;
    if (m_dirty || m_lookPending)
        return true;
    const std::uint64_t changes = g_drawingChanges.load(std::memory_order_relaxed);
    if (m_cleanSince == changes && !m_markedBelow)
        return false;
    if (m_modal != nullptr && m_modal->NeedsRedraw())
        return true;
    const bool needed = std::any_of(m_children.begin(), m_children.end(),
                                    [](const CArea2* child) { return child->NeedsRedraw(); });
    if (!needed) {
        m_cleanSince = changes;
        m_markedBelow = false;
    }
    return needed;
}

void CArea2::Render(const CTextureAdapter& target, const CPoint& origin, bool force)
{
    if (!m_visible)
        return;
    // A subtree with nothing dirty in it has nothing to paint: it is passed
    // over without making a view for each of its areas. Only its own marks
    // are read here: an area not known clean is walked into, and each area on
    // the way down to what was marked is looked at once, rather than searched
    // below again at every level as NeedsRedraw would.
    if (!force && !m_dirty && !m_lookPending && !m_markedBelow &&
        m_cleanSince == g_drawingChanges.load(std::memory_order_relaxed))
        return;
    // Told of a change that may not show: asked once, drawn only when it does.
    if (m_lookPending) {
        m_lookPending = false;
        if (LookChanged())
            m_dirty = true;
    }
    const CRect screenRect = GetRect().Translated(origin);
    CTextureAdapter view(screenRect, target);
    const CPoint topLeft = screenRect.GetOrigin();
    const bool needsDrawing = m_dirty || force;
    if (needsDrawing && m_modal != nullptr) {
        // The dialog alone is drawn; this area stays dirty until it is gone.
        m_modal->Render(view, topLeft, force);
        return;
    }
    bool childForce = force;
    if (needsDrawing) {
        // Where a child paints every pixel anyway, the background under it
        // is left out: a screen drawn whole fills each pixel about once, not
        // once for every area over it.
        if (m_buffered) {
            CopyImageRows(view, m_ownImage);
        } else if (!PaintsOwnBackground()) {
            const std::vector<CRect>& open = GetUncoveredRects(view);
            if (open.size() == 1 && open.front().GetX() == 0 && open.front().GetY() == 0 &&
                open.front().GetWidth() == view.GetWidth() && open.front().GetHeight() == view.GetHeight())
                view.FillRows(m_backgroundColour, false);
            else
                for (const CRect& rect : open)
                    view.FillRect(m_backgroundColour, rect);
        }
        Draw(view);
        view.MarkPainted();
        m_dirty = false;
        childForce = true;
    }
    if (m_modal != nullptr) {
        m_modal->Render(view, topLeft, childForce);
        return;
    }
    // The next child is fetched from memory while this one is drawn: a
    // screen of a thousand small areas otherwise waits for each in turn.
    // The list is read again at each step: a child's drawing may add or
    // remove its siblings.
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        if (i + 1 < m_children.size()) {
            __builtin_prefetch(m_children[i + 1]);
            __builtin_prefetch(&m_children[i + 1]->m_visible);
        }
        m_children[i]->Render(view, topLeft, childForce);
    }
    // Every child drawn or passed over as clean, and nothing marked in the
    // meantime: the subtree is clean until something in it is marked again,
    // just as NeedsRedraw would have found it. A child with a dialog open is
    // left to be looked at again, as its dialog alone was drawn.
    const std::uint64_t changes = g_drawingChanges.load(std::memory_order_relaxed);
    if (!m_dirty && !m_lookPending &&
        std::none_of(m_children.begin(), m_children.end(), [changes](const CArea2* child) {
            return child->m_visible && (child->m_dirty || child->m_lookPending || child->m_markedBelow ||
                                        child->m_cleanSince != changes || child->m_modal != nullptr);
        })) {
        m_cleanSince = changes;
        m_markedBelow = false;
    }
}

const std::vector<CRect>& CArea2::GetUncoveredRects(const CBaseImage& view) const
{
    // Scratch lists of the drawing thread, kept so that a frame allocates
    // nothing once they have grown.
    thread_local std::vector<CRect> open;
    thread_local std::vector<CRect> covers;
    thread_local std::vector<std::int32_t> edges;
    thread_local std::vector<std::pair<std::int32_t, std::int32_t>> spans;
    open.clear();
    covers.clear();
    const std::int32_t width = view.GetWidth();
    const std::int32_t height = view.GetHeight();
    if (width <= 0 || height <= 0)
        return open;
    for (const CArea2* child : m_children) {
        if (!child->m_visible || child->m_modal != nullptr || child->m_buffered)
            continue;
        const CRect rect = child->GetRect();
        const std::int32_t left = std::max(rect.GetX(), 0);
        const std::int32_t top = std::max(rect.GetY(), 0);
        const std::int32_t right =
            static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t(rect.GetX()) + rect.GetWidth(), width));
        const std::int32_t bottom =
            static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t(rect.GetY()) + rect.GetHeight(), height));
        if (left < right && top < bottom)
            covers.push_back(CRect(left, top, right - left, bottom - top));
    }
    if (covers.empty()) {
        open.push_back(CRect(0, 0, width, height));
        return open;
    }
    // Bands between the children's top and bottom edges; in each, the
    // columns no child spanning the band covers.
    edges.clear();
    edges.push_back(0);
    edges.push_back(height);
    for (const CRect& rect : covers) {
        edges.push_back(rect.GetY());
        edges.push_back(rect.GetY() + rect.GetHeight());
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
        const std::int32_t top = edges[e];
        const std::int32_t bottom = edges[e + 1];
        spans.clear();
        for (const CRect& rect : covers)
            if (rect.GetY() <= top && rect.GetY() + rect.GetHeight() >= bottom)
                spans.emplace_back(rect.GetX(), rect.GetX() + rect.GetWidth());
        std::sort(spans.begin(), spans.end());
        std::int32_t x = 0;
        for (const auto& [left, right] : spans) {
            if (left > x)
                open.push_back(CRect(x, top, left - x, bottom - top));
            x = std::max(x, right);
        }
        if (x < width)
            open.push_back(CRect(x, top, width - x, bottom - top));
    }
    // A gap that continues the one above it with the same columns joins it.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < open.size(); ++i) {
        bool joined = false;
        for (std::size_t j = kept; j-- > 0;) {
            CRect& above = open[j];
            if (above.GetY() + above.GetHeight() < open[i].GetY())
                break;
            if (above.GetX() == open[i].GetX() && above.GetWidth() == open[i].GetWidth() &&
                above.GetY() + above.GetHeight() == open[i].GetY()) {
                above = CRect(above.GetX(), above.GetY(), above.GetWidth(), above.GetHeight() + open[i].GetHeight());
                joined = true;
                break;
            }
        }
        if (!joined)
            open[kept++] = open[i];
    }
    open.resize(kept);
    return open;
}

void CArea2::StippleBackground(CBaseImage& image) const
{
    const std::uint32_t width = image.GetWidth();
    const std::uint32_t height = image.GetHeight();
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = (y % 2 == 1) ? 0u : 1u; x < width; x += 2)
            image.SetPixelXY(x, y, m_backgroundColour);
    }
}

// ---- Text -------------------------------------------------------------------

void CArea2::SetFontSize(std::int32_t size)
{
    if (size == m_fontSize)
        return;
    m_fontSize = size;
    LookUpFont();
    Invalidate();
}

namespace {

// Texts measured again in the same font, as every redraw that fits its texts
// to their places does, are shaped once: the widths are kept by font and
// text. The cache belongs to the measuring thread and is emptied when it
// grows past its size or a font manager closes its fonts.
class CTextWidths
{
public:
    // False when the font could not measure the text; that is not kept.
    bool Get(const std::string& text, TTF_Font* font, int& width)
    {
        const std::uint64_t closed = CFontManager::GetClosedCount();
        if (closed != m_closed || m_widths.size() >= kMostWidths) {
            m_widths.clear();
            m_closed = closed;
        }
        m_key.assign(text);
        const auto fontBits = reinterpret_cast<std::uintptr_t>(font);
        m_key.append(reinterpret_cast<const char*>(&fontBits), sizeof fontBits);
        const auto found = m_widths.find(m_key);
        if (found != m_widths.end()) {
            width = found->second;
            return true;
        }
        int measuredHeight = 0;
        width = 0;
        if (TTF_SizeUTF8(font, text.c_str(), &width, &measuredHeight) != 0)
            return false;
        m_widths.emplace(m_key, width);
        return true;
    }

private:
    static constexpr std::size_t kMostWidths = 8192;
    std::unordered_map<std::string, int> m_widths;
    std::uint64_t m_closed = 0;
    std::string m_key;
};

} // namespace

std::int32_t CArea2::MeasureTextWithFont(const std::string& text, std::int32_t& width, std::int32_t& height,
                                         TTF_Font* font)
{
    width = 0;
    height = 0;
    if (font == nullptr)
        return 0;
    thread_local CTextWidths widths;
    int measuredWidth = 0;
    if (!widths.Get(text, font, measuredWidth))
        std::printf("TTF error : %s", SDL_GetError());
    width = measuredWidth;
    height = TTF_FontLineSkip(font);
    return height;
}

std::int32_t CArea2::MeasureText(const std::string& text, std::int32_t& width, std::int32_t& height) const
{
    return MeasureTextWithFont(text, width, height, m_font);
}

void CArea2::SizeRectToText(const std::string& text, CRect& rect) const
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    MeasureText(text, width, height);
    rect = CRect(0, 0, width, height);
}

void CArea2::SetRectSizeToText(const std::string& text, CRect& rect, TTF_Font* font)
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    MeasureTextWithFont(text, width, height, font);
    rect = CRect(rect.GetX(), rect.GetY(), width, height);
}

void CArea2::RenderText(CQuorvixImage& image, const std::string& text, const CColourRgba& colour, TTF_Font* font)
{
    if (font == nullptr || text.empty())
        return;
    const SDL_Color sdlColour{colour.GetRed(), colour.GetGreen(), colour.GetBlue(), colour.GetAlpha()};
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), sdlColour);
    if (surface == nullptr)
        return;
    CSurface::CopyToImage(surface, image);
    SDL_FreeSurface(surface);
}

void CArea2::AlignToText(int horizontal, int vertical, CPoint& anchor, const CBaseImage& textImage)
{
    const std::int32_t w = textImage.GetWidth();
    const std::int32_t h = textImage.GetHeight();
    std::int32_t x = anchor.GetX();
    std::int32_t y = anchor.GetY();
    switch (horizontal) {
    case 0:
    case 5: break;
    case 2: x -= w / 2; break;
    default: x -= w; break;
    }
    switch (vertical) {
    case 0:
    case 3:
    case 5: break;
    case 2: y -= h / 2; break;
    default: y -= h; break;
    }
    anchor = CPoint(x, y);
}

void CArea2::BlendText(CBaseImage& target, const CQuorvixImage& textImage, CPoint anchor, int horizontal,
                       int vertical)
{
    if (textImage.GetWidth() == 0 || textImage.GetHeight() == 0)
        return;
    AlignToText(horizontal, vertical, anchor, textImage);
    target.BlendImageHigherAlphaAt(anchor, textImage);
}

namespace {

// Texts drawn again in the same font and colour, as every redraw of a screen
// full of labels does, are rendered once: the images are kept by font,
// colour and text. The cache belongs to the drawing thread and is emptied
// when it grows past its size or a font manager closes its fonts.
class CTextImages
{
public:
    const CQuorvixImage& Get(const std::string& text, const CColourRgba& colour, TTF_Font* font)
    {
        const std::uint64_t closed = CFontManager::GetClosedCount();
        if (closed != m_closed || m_images.size() >= kMostImages) {
            m_images.clear();
            m_closed = closed;
        }
        m_key.assign(text);
        const auto fontBits = reinterpret_cast<std::uintptr_t>(font);
        const std::uint32_t colourBits = colour.GetValue();
        m_key.append(reinterpret_cast<const char*>(&fontBits), sizeof fontBits);
        m_key.append(reinterpret_cast<const char*>(&colourBits), sizeof colourBits);
        const auto found = m_images.find(m_key);
        if (found != m_images.end())
            return found->second;
        CQuorvixImage& image = m_images[m_key];
        CArea2::RenderText(image, text, colour, font);
        return image;
    }

private:
    static constexpr std::size_t kMostImages = 4096;
    std::unordered_map<std::string, CQuorvixImage> m_images;
    std::uint64_t m_closed = 0;
    std::string m_key;
};

} // namespace

namespace {

CArea2::TextObserver& TextObserverSlot()
{
    static CArea2::TextObserver observer;
    return observer;
}

// The rectangle of the pixels of the text image that show (alpha above a
// quarter), placed at the corner; empty when none do.
CRect InkOf(const CQuorvixImage& image, const CPoint& corner)
{
    std::int32_t left = std::int32_t(image.GetWidth());
    std::int32_t top = std::int32_t(image.GetHeight());
    std::int32_t right = -1;
    std::int32_t bottom = -1;
    for (std::uint32_t y = 0; y < image.GetHeight(); ++y) {
        const CColourRgba* row = image.GetRowConst(y);
        for (std::uint32_t x = 0; x < image.GetWidth(); ++x) {
            if (row[x].GetAlpha() <= 64)
                continue;
            left = std::min(left, std::int32_t(x));
            right = std::max(right, std::int32_t(x));
            top = std::min(top, std::int32_t(y));
            bottom = std::max(bottom, std::int32_t(y));
        }
    }
    if (right < 0)
        return CRect();
    return CRect(corner.GetX() + left, corner.GetY() + top, right - left + 1, bottom - top + 1);
}

// How wide a text aligned at the anchor may be and stay inside the width.
std::int32_t RoomFor(int horizontal, std::int32_t anchorX, std::int32_t width)
{
    switch (horizontal) {
    case 0:
    case 5: return width - anchorX;
    case 2: return 2 * std::min(anchorX, width - anchorX);
    default: return anchorX;
    }
}

} // namespace

std::string CArea2::ShortenTextAtEnd(const std::string& text, std::int32_t width, TTF_Font* font)
{
    std::int32_t textWidth = 0;
    std::int32_t lineHeight = 0;
    MeasureTextWithFont(text, textWidth, lineHeight, font);
    if (textWidth <= width)
        return text;
    const std::string ellipsis = font && TTF_GlyphIsProvided(font, 0x2026) ? "\u2026" : "...";
    std::string head = text;
    while (RemoveLastCharacter(head)) {
        while (!head.empty() && head.back() == ' ')
            head.pop_back();
        MeasureTextWithFont(head + ellipsis, textWidth, lineHeight, font);
        if (textWidth <= width)
            return head + ellipsis;
    }
    MeasureTextWithFont(ellipsis, textWidth, lineHeight, font);
    return textWidth <= width ? ellipsis : std::string();
}

void CArea2::SetTextObserver(TextObserver observer)
{
    TextObserverSlot() = std::move(observer);
}

void CArea2::DrawTextInFont(CBaseImage& target, const std::string& text, const CColourRgba& colour, TTF_Font* font,
                            const CPoint& anchor, int horizontal, int vertical)
{
    if (target.GetWidth() == 0 || target.GetHeight() == 0 || font == nullptr || text.empty())
        return;
    thread_local CTextImages images;
    const CQuorvixImage* image = &images.Get(text, colour, font);
    // A text anchored inside the target but running past its edge ends in an
    // ellipsis instead of being cut in a letter; one anchored outside it
    // was scrolled there on purpose.
    const auto width = std::int32_t(target.GetWidth());
    CPoint corner = anchor;
    AlignToText(horizontal, vertical, corner, *image);
    const bool anchoredInside = anchor.GetX() >= 0 && anchor.GetX() <= width;
    const bool runsOut = corner.GetX() < 0 || corner.GetX() + std::int32_t(image->GetWidth()) > width;
    std::string shortened;
    if (m_textShortened && anchoredInside && runsOut) {
        // The next smaller size first, where the text then shows whole;
        // else the text is shortened in its own size.
        const std::int32_t room = std::max(RoomFor(horizontal, anchor.GetX(), width), 0);
        TTF_Font* smaller = CFontManager::Get().GetNextSmaller(font, kFitTextSmallestTriedSize - 1);
        std::int32_t smallerWidth = 0;
        std::int32_t lineHeight = 0;
        if (smaller != nullptr)
            MeasureTextWithFont(text, smallerWidth, lineHeight, smaller);
        if (smaller != nullptr && smallerWidth <= room) {
            image = &images.Get(text, colour, smaller);
        } else {
            shortened = ShortenTextAtEnd(text, room, font);
            if (shortened.empty())
                return;
            image = &images.Get(shortened, colour, font);
        }
        corner = anchor;
        AlignToText(horizontal, vertical, corner, *image);
    }
    BlendText(target, *image, anchor, horizontal, vertical);
    const TextObserver& observer = TextObserverSlot();
    if (!observer)
        return;
    STextDrawn drawn;
    drawn.area = this;
    // The text as it shows: a shortened one ends in its ellipsis.
    drawn.text = shortened.empty() ? text : shortened;
    drawn.ink = InkOf(*image, corner);
    drawn.target = CRect(0, 0, width, std::int32_t(target.GetHeight()));
    if (const auto* view = dynamic_cast<const CTextureAdapter*>(&target)) {
        drawn.origin = view->GetRegion().GetOrigin();
        drawn.onScreen = true;
    }
    observer(drawn);
}

void CArea2::DrawText(CBaseImage& target, const std::string& text, const CColourRgba& colour, const CPoint& anchor,
                      int horizontal, int vertical)
{
    DrawTextInFont(target, text, colour, m_font, anchor, horizontal, vertical);
}

void CArea2::DrawTextAtSize(CBaseImage& target, const std::string& text, const CColourRgba& colour,
                            std::int32_t size, const CPoint& anchor, int horizontal, int vertical)
{
    DrawTextInFont(target, text, colour, CFontManager::Get().GetFont(m_fontName, size), anchor, horizontal,
                   vertical);
}

void CArea2::DrawTextWithFont(CBaseImage& target, const std::string& text, const CColourRgba& colour,
                              const std::string& fontName, std::int32_t size, const CPoint& anchor, int horizontal,
                              int vertical)
{
    DrawTextInFont(target, text, colour, CFontManager::Get().GetFont(fontName, size), anchor, horizontal,
                   vertical);
}

void CArea2::DrawTextOnColour(CBaseImage& target, const std::string& text, const CColourRgba& background,
                              const CColourRgba& colour, TTF_Font* font, const CPoint& anchor, int horizontal,
                              int vertical)
{
    DrawTextInFont(target, text, colour, font, anchor, horizontal, vertical);
}

void CArea2::DrawTextWithFontOnColour(CBaseImage& target, const std::string& text, const CColourRgba& background,
                                      const CColourRgba& colour, const std::string& fontName, std::int32_t size,
                                      const CPoint& anchor, int horizontal, int vertical)
{
    DrawTextWithFont(target, text, colour, fontName, size, anchor, horizontal, vertical);
}

void CArea2::FitText(std::int32_t width, std::int32_t& size, std::string& text) const
{
    CFontManager& fonts = CFontManager::Get();
    std::int32_t textWidth = 0;
    std::int32_t lineHeight = 0;
    for (;;) {
        MeasureTextWithFont(text, textWidth, lineHeight, fonts.GetFont(m_fontName, size));
        if (textWidth <= width)
            break;
        const bool tryAgain = size > kFitTextSmallestTriedSize;
        --size;
        if (!tryAgain)
            break;
    }
    TTF_Font* font = fonts.GetFont(m_fontName, size);
    for (;;) {
        MeasureTextWithFont(text, textWidth, lineHeight, font);
        if (textWidth <= width || !ShortenTextInMiddle(text))
            break;
    }
}

void CArea2::SetTextInput(bool start)
{
    if (CAreaServices::GetEditionNumber() == kEditionStagorin)
        CAreaServices::PostCommand(start ? kCommandTextInputStarted : kCommandTextInputStopped);
    if (start)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}
