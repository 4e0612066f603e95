/*
 * Turns the matrix proxy's layers into a small cached image and paints that image on each draw.
 * While the area is visible it observes the matrix, the selection and, through the watch set, the
 * single layers. Their notifications lead to Rebuild, which makes m_preview; Draw just copies it.
 * Hiding the area ends the observation, so showing it again must observe and rebuild afresh.
 */
#include "gui/windows/patterns/AreaLayer.h"

#include "engine/vocabulary/Notification.h"
#include "gui/SubjectLists.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/matrix/PrxMatrix.h"
#include "proxy/matrix/PrxMatrixLayer.h"
#include "proxy/matrix/PrxSelectionLayer.h"

const CColourRgba CAreaLayer::kMatrixColour(48, 48, 48, 255);
const CColourRgba CAreaLayer::kLayerColour(64, 64, 64, 255);
const CColourRgba CAreaLayer::kSelectedColour(127, 127, 127, 255);

// A null hub leaves both proxies null; the methods test for that and then show the background
// alone.
CAreaLayer::CAreaLayer(CArea2* window, CProxyStagorin* hub)
    : CArea2(window, false, 400, 300)
    , m_matrix(hub ? hub->GetMatrix() : nullptr)
    , m_selection(hub ? hub->GetSelectionLayer() : nullptr)
{
    SetName("CAreaLayer");
}

CAreaLayer::~CAreaLayer()
{
    m_watch.Clear(this);
}

void CAreaLayer::ObserveLayers()
{
    if (m_matrix)
        m_matrix->ObserveLayers(this, &m_watch);
    else
        m_watch.Clear(this);
}

void CAreaLayer::Rebuild()
{
    Invalidate();
    // A missing matrix counts as zero cells, so the test below also guards the divisions and the
    // later use of m_matrix.
    const std::int32_t columns = m_matrix ? m_matrix->GetWidth() : 0;
    const std::int32_t rows = m_matrix ? m_matrix->GetHeight() : 0;
    if (columns <= 0 || rows <= 0 || GetWidth() <= 0 || GetHeight() <= 0) {
        // Nothing to scale to: the background alone.
        m_preview = CQuorvixImage();
        return;
    }
    m_preview.Resize(std::uint32_t(GetWidth()), std::uint32_t(GetHeight()), true);
    m_preview.ShrinkToAspect(float(rows) / float(columns));
    m_preview.Fill(kMatrixColour, false);
    // Pixels per cell. If 64 by 32 cells get a sketch of 400 by 200, both factors are 6.25, and a
    // layer at X 3 with width 5 starts at pixel 18 and is 31 wide.
    const float sx = float(m_preview.GetWidth()) / float(columns);
    const float sy = float(m_preview.GetHeight()) / float(rows);
    for (std::uint32_t i = 0; i < m_matrix->GetLayerCount(); ++i) {
        const CPrxMatrixLayer* layer = m_matrix->GetLayer(std::int32_t(i));
        if (!layer)
            continue;
        const bool selected = m_selection && m_selection->Contains(layer);
        const CPoint at = layer->GetPosition();
        m_preview.FillRect(selected ? kSelectedColour : kLayerColour,
                           CRect(std::int32_t(float(at.GetX()) * sx), std::int32_t(float(at.GetY()) * sy),
                                 std::int32_t(float(layer->GetWidth()) * sx),
                                 std::int32_t(float(layer->GetHeight()) * sy)));
    }
}

void CAreaLayer::Draw(CBaseImage& view)
{
    view.FillRect(GetBackgroundColour(), CRect(0, 0, view.GetWidth(), view.GetHeight()));
    if (m_preview.GetWidth() <= 0 || m_preview.GetHeight() <= 0)
        return;
    // Centred by the area's present size, which may have changed since Rebuild: a 400 by 200
    // sketch in a 500 by 300 area lies at 50, 50.
    view.CopyImageAt(CPoint((GetWidth() - m_preview.GetWidth()) / 2, (GetHeight() - m_preview.GetHeight()) / 2),
                     m_preview, false);
}

void CAreaLayer::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (m_matrix && subject == m_matrix) {
        // The list of layers may differ now, so the watch set is renewed before the sketch.
        if (notification == NOTIFY_UNKNOWN || notification == CPrxMatrix::kNotifyLayers) {
            ObserveLayers();
            Rebuild();
        } else if (notification == CPrxMatrix::kNotifyWidth || notification == CPrxMatrix::kNotifyHeight) {
            // A new grid size moves every layer's place in the sketch.
            Rebuild();
        }
        return;
    }
    if (m_selection && subject == m_selection) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST)
            Rebuild();
        return;
    }
    if (m_watch.Contains(subject)) {
        switch (notification) {
        case NOTIFY_RELEASE:
            m_watch.Remove(this, subject);
            break;
        case NOTIFY_UNKNOWN:
        case NOTIFY_COORDINATE:
        case CPrxMatrixLayer::kNotifyWidth:
        case CPrxMatrixLayer::kNotifyHeight:
            Rebuild();
            break;
        default:
            break;
        }
    }
}

void CAreaLayer::OnVisibilityChanged()
{
    if (IsVisible()) {
        // Changes made while hidden were not reported, hence the full rebuild after observing
        // again.
        subject_lists::Observe(*this, m_matrix, m_selection);
        ObserveLayers();
        Rebuild();
    } else {
        subject_lists::Unobserve(*this, m_matrix, m_selection);
        m_watch.Clear(this);
    }
}
