/*
 * Shows the class icon of the fixture that a group member names by its label. SetMember starts the
 * lookup in FindFixture, which either binds the fixture found or watches a fallback fixture whose
 * notifications trigger the lookup again. Member, fixture and fallback are all observed subjects,
 * and OnNotify tells them apart by pointer. Layout sizes the icon buffer and Draw fills it.
 */
#include "gui/windows/operator/BlockMember.h"

#include "engine/vocabulary/Notification.h"
#include "gui/windows/operator/FixtureClass.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/groups/PrxGroupMember.h"

CBlockMember::CBlockMember(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false, 50, 50)
    , m_fixtures(hub ? hub->GetFixtureManager() : nullptr)
{
    SetBackgroundColour(CColourRgba(0, 0, 0, 255));
}

void CBlockMember::SetMember(CPrxGroupMember* member)
{
    if (member == m_member)
        return;
    if (m_member)
        Unobserve(m_member);
    m_member = member;
    if (m_member)
        Observe(m_member);
    FindFixture();
}

void CBlockMember::SetFixture(CPrxFixtureSub* fixture)
{
    if (fixture == m_fixture)
        return;
    // Fixture and fallback can be the same object. It stays observed while the other pointer still
    // refers to it, and SetFallback applies the same rule the other way round.
    if (m_fixture && m_fixture != m_fallback)
        Unobserve(m_fixture);
    m_fixture = fixture;
    if (m_fixture) {
        Observe(m_fixture);
        // Runs the fixture branch of OnNotify as if everything had changed, which lays out and
        // repaints for the new fixture.
        OnNotify(m_fixture, NOTIFY_UNKNOWN);
    }
}

void CBlockMember::SetFallback(CPrxFixture* fallback)
{
    if (fallback == m_fallback)
        return;
    if (m_fallback && static_cast<CPrxFixtureSub*>(m_fallback) != m_fixture)
        Unobserve(m_fallback);
    m_fallback = fallback;
    if (m_fallback)
        Observe(m_fallback);
}

void CBlockMember::FindFixture()
{
    if (!m_member) {
        SetFixture(nullptr);
        Layout();
        Invalidate();
        return;
    }
    const std::string label = m_member->GetLabel();
    CPrxFixtureSub* found = m_fixtures ? m_fixtures->FindByLabel(label) : nullptr;
    if (found) {
        // Once the fixture itself is known, there is nothing left to wait for.
        SetFallback(nullptr);
        SetFixture(found);
    } else {
        // For a label such as "Spot 4 - [2]" the text before the cut, "Spot 4", names the fixture
        // to watch. A label without the separator sets no new fallback.
        const std::size_t cut = label.find(" - [");
        if (cut != std::string::npos)
            SetFallback(m_fixtures ? m_fixtures->FindFixtureByLabel(label.substr(0, cut)) : nullptr);
    }
    Layout();
    Invalidate();
}

void CBlockMember::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (subject == m_member) {
        if (notification == NOTIFY_RELEASE)
            SetMember(nullptr);
        else if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LABEL)
            FindFixture();
        return;
    }
    if (m_fallback && subject == m_fallback) {
        if (notification == NOTIFY_RELEASE) {
            Unobserve(m_fallback);
            m_fallback = nullptr;
        } else if ((notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST) && m_member && m_fixtures) {
            // The missing sub-fixture may have appeared with this change, so the full label is
            // tried again. Until it is found the fallback stays observed.
            if (CPrxFixtureSub* found = m_fixtures->FindByLabel(m_member->GetLabel())) {
                SetFallback(nullptr);
                SetFixture(found);
                Layout();
                Invalidate();
            }
        }
        return;
    }
    if (subject == m_fixture) {
        if (notification == NOTIFY_RELEASE) {
            Unobserve(m_fixture);
            m_fixture = nullptr;
            Invalidate();
        } else if (notification == NOTIFY_UNKNOWN) {
            Layout();
            Invalidate();
        } else if (notification == NOTIFY_PERSONALITY) {
            // A repaint is enough, because Draw asks for the class afresh each time.
            Invalidate();
        }
    }
}

void CBlockMember::OnPointerMove(const CPoint& point)
{
    ForwardPointerMoveToParent(point);
}

void CBlockMember::Layout()
{
    // Negative sizes are raised to 0, since the conversion to unsigned below would turn them into
    // huge ones.
    const std::int32_t w = std::max(GetWidth(), 0);
    const std::int32_t h = std::max(GetHeight(), 0);
    m_icon.Resize(std::uint32_t(w), std::uint32_t(h), true);
    m_icon.ShrinkToAspect(1.0f);
}

void CBlockMember::Draw(CBaseImage& view)
{
    view.FillRows(GetBackgroundColour(), false);
    if (m_member && m_fixture && m_icon.GetPixelCount() > 0) {
        const CQuorvixImage glyph = fixture_class::Icon(fixture_class::ClassOf(m_fixture));
        if (glyph.GetPixelCount() > 0)
            m_icon.ScaleImageFrom(glyph, true);
    }
    // Centres the icon: one 30 pixels wide in a tile of 50 starts at 10.
    view.CopyImageAt(CPoint(GetWidth() / 2 - m_icon.GetWidth() / 2, GetHeight() / 2 - m_icon.GetHeight() / 2),
                     m_icon, false);
}
