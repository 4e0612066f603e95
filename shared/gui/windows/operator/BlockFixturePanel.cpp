/*
 * Shows a pixel panel as a small picture with one pixel per sub-fixture, enlarged to the tile when
 * drawn. Rebuild makes the whole picture from the matrix size of the model and the colours of the
 * sub-fixtures. A value notice from a watched sub-fixture goes through SetPixel instead and
 * changes a single pixel. Both ask for a redraw only when the picture really changed.
 */
#include "gui/windows/operator/BlockFixturePanel.h"

#include "engine/vocabulary/Notification.h"
#include "gui/windows/operator/FixtureClass.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/personality/PrxPersModel.h"
#include "proxy/personality/PrxPersReference.h"

namespace {

constexpr std::int32_t kColourRgb = 14;
constexpr std::uint32_t kNotifyIntensity = 503;
constexpr std::uint32_t kNotifyColourRgb = 514;

// A missing sub-fixture gives opaque black. The alpha of the value is replaced by 255, so a pixel
// is never see-through.
CColourRgba PixelOf(const CPrxFixtureSub* sub)
{
    if (!sub)
        return CColourRgba(0, 0, 0, 255);
    CColourRgba colour = sub->GetValue(kColourRgb).GetColourAt(0).ToRgba();
    return CColourRgba(colour.GetRed(), colour.GetGreen(), colour.GetBlue(), 255);
}

} // namespace

CBlockFixturePanel::CBlockFixturePanel(CArea2* parent)
    : CArea2(parent, false, 27, 68)
{
    SetName("CBlockFixturePanel");
}

CBlockFixturePanel::~CBlockFixturePanel()
{
    // The list was filled with this panel as observer, so it is cleared while the panel still
    // exists.
    m_watch.Clear(this);
}

void CBlockFixturePanel::SetModel(CPrxPersModel* model)
{
    if (model == m_model)
        return;
    if (m_model)
        Unobserve(m_model);
    m_model = model;
    if (m_model)
        Observe(m_model);
}

void CBlockFixturePanel::SetFixture(CPrxFixture* fixture)
{
    if (fixture == m_fixture)
        return;
    // The old model goes first, so the panel never pairs it with the new fixture. Without a
    // fixture the model stays null and Rebuild leaves the picture as it is.
    SetModel(nullptr);
    if (m_fixture)
        Unobserve(m_fixture);
    m_fixture = fixture;
    if (m_fixture) {
        Observe(m_fixture);
        SetModel(fixture_class::ModelOf(m_fixture));
    }
    Rebuild();
}

void CBlockFixturePanel::OnVisibilityChanged()
{
    if (!m_fixture)
        return;
    if (IsVisible()) {
        Observe(m_fixture);
        CPrxFixture::ObserveSubFixtures(this, &m_watch, m_fixture);
        // Made anew in full, since the fixture is not observed while the panel is hidden.
        Rebuild();
    } else {
        Unobserve(m_fixture);
    }
}

void CBlockFixturePanel::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (subject == m_fixture) {
        // Value notices of the fixture itself change no pixel; the colours come from its
        // sub-fixtures.
        if (notification >= 500)
            return;
        if (notification == NOTIFY_RELEASE) {
            Unobserve(m_fixture);
        } else if (notification == NOTIFY_PERSONALITY) {
            // The matrix size comes from the model, so the new one must be in place before the
            // rebuild.
            SetModel(fixture_class::ModelOf(m_fixture));
            Rebuild();
        } else if (notification == 82 || notification == 206) {
            Rebuild();
        } else {
            // The watch list is brought up to date before the picture is made from the same
            // sub-fixtures.
            CPrxFixture::ObserveSubFixtures(this, &m_watch, m_fixture);
            Rebuild();
        }
        return;
    }
    if (m_model && subject == static_cast<CSubject*>(m_model)) {
        if (notification == NOTIFY_RELEASE) {
            Unobserve(subject);
            // From here on Rebuild returns at once and the last picture stays, until a model is
            // set again.
            m_model = nullptr;
        } else {
            Rebuild();
        }
        return;
    }
    if (m_watch.Contains(subject)) {
        if (notification == NOTIFY_RELEASE) {
            m_watch.Remove(this, subject);
        } else if (notification == kNotifyIntensity || notification == kNotifyColourRgb) {
            if (auto* sub = dynamic_cast<CPrxFixtureSub*>(subject))
                SetPixel(sub->GetIndex(), PixelOf(sub));
        }
    }
}

// Pixels run row by row: in a picture 8 wide, index 19 is x = 19 % 8 = 3 and y = 19 / 8 = 2. The
// test for a zero width guards these divisions, and an index outside the picture is ignored.
void CBlockFixturePanel::SetPixel(std::int32_t index, const CColourRgba& colour)
{
    const std::int32_t w = m_picture.GetWidth();
    if (index < 0 || w == 0 || index >= std::int32_t(m_picture.GetPixelCount()))
        return;
    if (m_picture.GetPixelXY(std::uint32_t(index % w), std::uint32_t(index / w)) == colour)
        return;
    m_picture.SetPixelXY(std::uint32_t(index % w), std::uint32_t(index / w), colour);
    Invalidate();
}

void CBlockFixturePanel::Rebuild()
{
    if (!m_model || !m_fixture)
        return;
    const CPrxPersReference* reference = fixture_class::ReferenceOf(m_fixture);
    // At least one pixel each way, so the division by w below holds even for a model without a
    // matrix. The height depends on the mode, so without a reference it is 1.
    const std::uint32_t w = std::max<std::uint32_t>(m_model->GetMatrixWidth(), 1);
    const std::uint32_t h =
        std::max<std::uint32_t>(reference ? m_model->GetMatrixHeight(reference->GetMode()) : 1, 1);
    CQuorvixImage picture(w, h);
    // Cells beyond the last sub-fixture stay black.
    picture.Fill(CColourRgba(0, 0, 0, 255), false);
    // Sub-fixtures that do not fit are left out: a 4 x 3 matrix shows the first 12 of 14.
    for (std::int32_t i = 0; i < m_fixture->GetSubCount() && std::uint32_t(i) < w * h; ++i)
        picture.SetPixelXY(std::uint32_t(i) % w, std::uint32_t(i) / w, PixelOf(m_fixture->GetSub(i)));
    if (picture.Differs(m_picture)) {
        m_picture = picture;
        Invalidate();
    }
}

void CBlockFixturePanel::Draw(CBaseImage& view)
{
    if (m_picture.GetPixelCount() == 0)
        return;
    // Negative sizes are raised to 0 first; cast to unsigned they would become huge.
    CQuorvixImage scaled(std::uint32_t(std::max(GetWidth(), 0)), std::uint32_t(std::max(GetHeight(), 0)));
    if (scaled.GetPixelCount() == 0)
        return;
    scaled.ScaleImageFrom(m_picture, true);
    view.CopyImageAt(CPoint(0, 0), scaled, false);
}
