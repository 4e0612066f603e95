/*
 * Shows the matrix proxy's image scaled into a framed rectangle on a black page. Layout works out
 * that rectangle and Draw fetches the image and scales it into m_scaled, so a new image needs a
 * redraw alone, while a new matrix size needs Layout first. Observation of the matrix and its
 * members lasts as long as the view is visible.
 */
#include "gui/windows/patterns/ViewMatrix.h"

#include "engine/vocabulary/Notification.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/matrix/PrxMatrix.h"

#include <algorithm>

CViewMatrix::CViewMatrix(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false, 200, 40)
    , m_matrix(hub ? hub->GetMatrix() : nullptr)
{
    SetName("CViewMatrix");
    SetBackgroundColour(CColourRgba(0, 0, 0, 255));
}

CViewMatrix::~CViewMatrix()
{
    m_watch.Clear(this);
}

void CViewMatrix::ObserveMembers()
{
    if (m_matrix)
        m_matrix->ObserveMembers(this, &m_watch);
    else
        m_watch.Clear(this);
}

void CViewMatrix::Layout()
{
    const CRect content = GetContentRect();
    CRect picture = content;
    // A taller page gets a band of 1024 pixels around its middle: at a height of 1400 it starts at
    // 700 - 512 = 188.
    if (picture.GetHeight() > kMaxPictureHeight)
        picture = CRect(picture.GetX(), GetHeight() / 2 - kMaxPictureHeight / 2, picture.GetWidth(),
                        kMaxPictureHeight);
    // Two cells of margin on each axis keep a one-cell matrix from filling
    // the page edge to edge, and keep the ratio defined for an empty one.
    const std::int32_t columns = m_matrix ? std::max(m_matrix->GetWidth(), 0) : 0;
    const std::int32_t rows = m_matrix ? std::max(m_matrix->GetHeight(), 0) : 0;
    // The ratio is height over width: 62 by 30 cells give 32 / 64 = 0.5.
    picture.FitAspect(true, float(rows + 2) / float(columns + 2));
    // The lower bound of 0 matters because Draw converts these sides to unsigned.
    m_picture = CRect(picture.GetX(), picture.GetY(), std::clamp(picture.GetWidth(), 0, kMaxPictureSide),
                      std::clamp(picture.GetHeight(), 0, kMaxPictureSide));
}

void CViewMatrix::Draw(CBaseImage& view)
{
    view.FillRect(CColourRgba(0, 0, 0, 255), CRect(0, 0, view.GetWidth(), view.GetHeight()));
    if (!m_matrix || m_picture.GetWidth() <= 0 || m_picture.GetHeight() <= 0)
        return;
    const CQuorvixImage image = m_matrix->GetImage();
    // Nothing to scale from: the page stays black.
    if (image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return;
    // Only the buffer is kept between frames; the scaling below runs on each draw, so a changed
    // image of the same size still shows.
    if (m_scaled.GetWidth() != m_picture.GetWidth() || m_scaled.GetHeight() != m_picture.GetHeight())
        m_scaled.Resize(std::uint32_t(m_picture.GetWidth()), std::uint32_t(m_picture.GetHeight()), true);
    m_scaled.ScaleImageFrom(image, false);
    view.CopyImageAt(CPoint(m_picture.GetX(), m_picture.GetY()), m_scaled, false);
    view.DrawRectOutline(GetTextColour(), m_picture);
}

void CViewMatrix::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (m_matrix && subject == m_matrix) {
        switch (notification) {
        case NOTIFY_MODIFIED:
        case NOTIFY_RELEASE:
        case kNotifyMatrixQuiet:
            return;
        case kNotifyMatrixRefresh:
        case CPrxMatrix::kNotifyWidth:
        case CPrxMatrix::kNotifyHeight:
            Layout();
            Invalidate();
            return;
        // The rectangle depends on the cell counts and the page, not on the pixels, so no Layout
        // is needed.
        case CPrxMatrix::kNotifyImage:
            Invalidate();
            return;
        default:
            // Any other matrix notification may mean different members, so they are observed anew
            // before the picture is placed and drawn.
            ObserveMembers();
            Layout();
            Invalidate();
            return;
        }
    }
    if (m_watch.Contains(subject)) {
        if (notification == NOTIFY_RELEASE)
            m_watch.Remove(this, subject);
        else
            Invalidate();
    }
}

void CViewMatrix::OnVisibilityChanged()
{
    if (IsVisible()) {
        // Size changes during the hidden time went unnoticed, so the rectangle is worked out again
        // once the observers are in place.
        if (m_matrix)
            Observe(m_matrix);
        ObserveMembers();
        Layout();
        Invalidate();
    } else {
        if (m_matrix)
            Unobserve(m_matrix);
        m_watch.Clear(this);
        // The scaled pixels wait for the next time the page is shown.
        m_scaled = CQuorvixImage();
    }
}
