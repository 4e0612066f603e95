/*
 * Turns a pad centre and two fader spreads into one position per selected fixture and sends them
 * to the programmer's dashboard. The pad and fader callbacks both end in ApplyFan, which hands
 * ComputeFan's list over; notifications about streams, changes and the selection come back through
 * OnNotify and renew the pad's points. The m_pad records describe the last full reading by
 * UpdatePad and let UpdateChangedPoint replace single points instead of reading everything. The
 * starting positions are taken once, in the constructor, before the first fan is sent.
 */
#include "gui/windows/programmer/DialogProgrammerFan.h"

#include "engine/vocabulary/Notification.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaFaderSoft.h"
#include "gui/windows/programmer/AreaAxis.h"
#include "proxy/ProxyCue.h"
#include "proxy/dashboards/PrxDashboardProgrammer.h"
#include "proxy/fixtures/PrxFixtureSub.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/programmer/PrxProgrammer.h"
#include "proxy/programmer/PrxProgrammerChange.h"
#include "proxy/programmer/PrxProgrammerStream.h"
#include "proxy/selection/PrxSelectionFixture.h"

namespace {

constexpr uint32_t kPosition = 0;

// A value of another kind counts as (0, 0), so callers need no check of their own.
CCoordinate CoordinateOf(const CArgument& value)
{
    return value.GetKind() == ArgumentKind::Coordinate ? value.GetCoordinate() : CCoordinate(0, 0);
}

} // namespace

// A null hub leaves the programmer, dashboard, selection and options null. The other methods test
// these before use, so the dialog still opens, with no points and with both spreads set to 0.
CDialogProgrammerFan::CDialogProgrammerFan(CArea2* parent, CProxyCue* hub)
    : CArea2(parent, false, 600, 300), m_streams(8192), m_changes(8192)
{
    if (hub) {
        m_programmer = hub->GetProgrammer();
        m_dashboard = hub->GetDashboardProgrammer();
        m_selection = hub->GetSelectionFixture();
        m_options = hub->GetOptions();
    }
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("Fanning", true, true);
    AddChild(m_captionBar);
    m_cancel = new CAreaButtonSoft(this, false);
    m_cancel->SetText("Cancel", true);
    m_cancel->SetOnClick(this, &CDialogProgrammerFan::OnButton);
    AddChild(m_cancel);
    m_ok = new CAreaButtonSoft(this, false);
    m_ok->SetText("Ok", true);
    m_ok->SetOnClick(this, &CDialogProgrammerFan::OnButton);
    AddChild(m_ok);
    m_pad = new CAreaAxis(this, false);
    m_pad->SetCallback(this, &CDialogProgrammerFan::OnPad);
    AddChild(m_pad);
    m_spreadX = new CAreaFaderSoft(this, true, false);
    m_spreadY = new CAreaFaderSoft(this, true, false);
    m_spreadX->SetText("SZ X", false, false);
    m_spreadY->SetText("SZ Y", false, false);
    // A minimum of -1 allows negative spreads, which turn the fan round: the first fixture then
    // gets the highest coordinate instead of the lowest.
    for (CAreaFaderSoft* fader : {m_spreadX, m_spreadY}) {
        fader->SetMinimum(-1);
        fader->SetOnChange(this, &CDialogProgrammerFan::OnFader);
        AddChild(fader);
    }
    m_spreadX->SetLevel(m_options ? m_options->GetFanningScalePan() : 0.0f);
    m_spreadY->SetLevel(m_options ? m_options->GetFanningScaleTilt() : 0.0f);
    if (m_programmer)
        Observe(m_programmer);
    if (m_selection)
        Observe(m_selection);
    // The order matters. UpdatePad gives the pad its points before ComputeFan asks it for the
    // centre, and the starting positions are read before ApplyFan sends new ones; the other way
    // round, Cancel could send back the fan itself.
    Refill();
    UpdatePad();
    TakeStartingPositions();
    ApplyFan();
}

CDialogProgrammerFan::~CDialogProgrammerFan()
{
    // Any result other than 1 leaves the stored spreads as they were.
    if (GetDialogResult() == 1 && m_options) {
        m_options->SetFanningScalePan(m_spreadX->GetMaxLevel());
        m_options->SetFanningScaleTilt(m_spreadY->GetMaxLevel());
    }
    m_streams.Clear(this);
    m_changes.Clear(this);
}

// The fixture must not be null, since its current value is read when no stream is found. On false,
// position is left untouched and programmed is false, so the caller has to skip the fixture or
// find a value elsewhere.
bool CDialogProgrammerFan::FixturePosition(CPrxProgrammer* programmer, CPrxFixtureSub* fixture,
                                           CArgument& position, bool& programmed)
{
    programmed = false;
    CPrxProgrammerStream* stream = programmer ? programmer->FindStream(fixture) : nullptr;
    if (stream) {
        const int32_t index = stream->FindChangeIndex(kPosition);
        CPrxProgrammerChange* change = index >= 0 ? stream->GetChange(static_cast<uint32_t>(index)) : nullptr;
        if (!change)
            return false;
        position = change->GetValue();
        programmed = true;
        return true;
    }
    position = fixture->GetValue(kPosition);
    return true;
}

void CDialogProgrammerFan::Refill()
{
    if (m_programmer)
        m_programmer->ObserveStreams(this, &m_streams);
    RefillChanges();
}

// Called alone when a stream or the selection reports a difference, as the watched streams can
// stay then; Refill renews both sets.
void CDialogProgrammerFan::RefillChanges()
{
    if (m_programmer && m_selection)
        m_programmer->ObserveSelectedChanges(this, &m_changes, m_selection);
}

void CDialogProgrammerFan::UpdatePad()
{
    std::vector<CTaggedValue> points;
    bool marked = false;
    bool allProgrammed = true;
    // The records of the last reading are emptied together and the stale flag drops with them,
    // because UpdateChangedPoint relies on them as one set.
    m_padSelection.clear();
    m_padFixtures.clear();
    m_padPoints.clear();
    m_padSelectionStale = false;
    const uint32_t count = m_selection ? m_selection->GetCount() : 0;
    for (uint32_t i = 0; i < count; ++i) {
        CPrxFixtureSub* fixture = m_selection->GetFixture(i);
        // A null fixture still takes its place here, so that the size can be compared with the
        // selection's count, but it gets no point. With null at index 0 and fixtures at 1 and 2,
        // m_padSelection has three entries while the points are numbered 0 and 1.
        m_padSelection.push_back(fixture);
        if (!fixture)
            continue;
        CArgument position;
        bool programmed = false;
        if (!FixturePosition(m_programmer, fixture, position, programmed))
            continue;
        marked = marked || programmed;
        allProgrammed = allProgrammed && programmed;
        PadPoints& read = m_padPoints[fixture];
        read.stream = programmed && m_programmer ? m_programmer->FindStream(fixture) : nullptr;
        // Noted before the point is added, so it is the index the new point is about to take. A
        // fixture that is selected twice collects two indices.
        read.points.push_back(points.size());
        points.emplace_back(CoordinateOf(position));
        m_padFixtures.push_back(fixture);
    }
    // This is also true when no fixture gave a point, which is why UpdateChangedPoint asks for a
    // non-empty m_padFixtures as well.
    m_padAllProgrammed = allProgrammed;
    m_pad->SetEnabled(true);
    m_pad->SetHighlight(marked);
    m_pad->SetValues(points);
}

void CDialogProgrammerFan::UpdateChangedPoint(CSubject* subject)
{
    // A whole reading costs a look-up per selected fixture; with hundreds
    // of fixtures and one notice per change that grows with the square. So
    // does any look-up over the selection, the points or the streams here:
    // the selection is known unchanged from its notifications, a fixture's
    // points and stream from what UpdatePad read.
    const auto* change = dynamic_cast<const CPrxProgrammerChange*>(subject);
    CPrxProgrammerStream* stream = change ? change->GetStream() : nullptr;
    CPrxFixtureSub* fixture = stream ? stream->GetFixture() : nullptr;
    const uint32_t count = m_selection ? m_selection->GetCount() : 0;
    // The sizes are cheap checks that the pad and the selection still match the last reading. One
    // unprogrammed point rules out the short way, because it shows a fixture's current value,
    // which does not come from a watched change.
    const bool current = fixture && m_padAllProgrammed && !m_padFixtures.empty() &&
                         m_padFixtures.size() == m_pad->Values().size() && count == m_padSelection.size() &&
                         !m_padSelectionStale;
    const auto read = current ? m_padPoints.find(fixture) : m_padPoints.end();
    // The position as FixturePosition reads it, from the stream the
    // programmer finds for the fixture.
    const int32_t index = stream ? stream->FindChangeIndex(kPosition) : -1;
    CPrxProgrammerChange* position = index >= 0 ? stream->GetChange(static_cast<uint32_t>(index)) : nullptr;
    // Tested from left to right, so read is dereferenced only when the fixture was found. A stream
    // other than the one last read, or one without a position, leads to the full reading.
    if (read == m_padPoints.end() || read->second.stream != stream || read->second.points.empty() || !position) {
        UpdatePad();
        return;
    }
    m_pad->SetEnabled(true);
    // At least this fixture is programmed, so the highlight is the one UpdatePad would set.
    m_pad->SetHighlight(true);
    const CTaggedValue point(CoordinateOf(position->GetValue()));
    for (std::size_t k : read->second.points)
        m_pad->SetValueAt(k, point);
}

void CDialogProgrammerFan::TakeStartingPositions()
{
    // One entry per selection index, so that "Cancel" sends each position
    // back to the index it came from.
    m_start.clear();
    const uint32_t count = m_selection ? m_selection->GetCount() : 0;
    for (uint32_t i = 0; i < count; ++i) {
        // A null fixture keeps (0, 0) as its entry, so the entries after it stay at their own
        // selection index.
        CArgument position = CArgument::CArgumentOfCoordinate(CCoordinate(0, 0));
        if (CPrxFixtureSub* fixture = m_selection->GetFixture(i)) {
            CArgument value;
            bool programmed = false;
            // A stream without a position gives false; the fixture's current value then serves as
            // its start.
            if (!FixturePosition(m_programmer, fixture, value, programmed))
                value = fixture->GetValue(kPosition);
            position = CArgument::CArgumentOfCoordinate(CoordinateOf(value));
        }
        m_start.push_back(position);
    }
}

// The first fixture gets the centre minus the spread and the last the centre plus the spread,
// apart from rounding that adds up over the steps. With five fixtures, a centre X of 0 and an X
// spread of 0.5, stepX is 2 * 0.5 / 4 = 0.25 and X runs -0.5, -0.25, 0, 0.25, 0.5.
std::vector<CArgument> CDialogProgrammerFan::ComputeFan() const
{
    const CCoordinate centre = m_pad->GetCentre();
    const uint32_t n = m_selection ? m_selection->GetCount() : 0;
    const float sx = m_spreadX->GetMaxLevel();
    const float sy = m_spreadY->GetMaxLevel();
    std::vector<CArgument> fan;
    // Below two fixtures there is nothing to spread, and n - 1 would be a divisor of 0 for one
    // fixture or wrap round for none. The centre alone is returned, even for an empty selection.
    if (n < 2) {
        fan.push_back(CArgument::CArgumentOfCoordinate(centre));
        return fan;
    }
    const float stepX = 2 * sx / static_cast<float>(n - 1);
    const float stepY = 2 * sy / static_cast<float>(n - 1);
    float x = centre.GetX() - sx;
    float y = centre.GetY() - sy;
    fan.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        fan.push_back(CArgument::CArgumentOfCoordinate(CCoordinate::CCoordinateXY(x, y)));
        x += stepX;
        y += stepY;
    }
    return fan;
}

void CDialogProgrammerFan::ApplyFan()
{
    if (m_dashboard)
        m_dashboard->SetValues(static_cast<int32_t>(kPosition), ComputeFan());
}

void CDialogProgrammerFan::OnButton(void* owner, CAreaButton* button)
{
    auto* self = static_cast<CDialogProgrammerFan*>(owner);
    if (button == self->m_cancel) {
        // An empty m_start, from a selection that was empty at opening, sends nothing.
        if (self->m_dashboard && !self->m_start.empty())
            self->m_dashboard->SetValues(static_cast<int32_t>(kPosition), self->m_start);
        self->SetDialogResult(2);
    } else if (button == self->m_ok) {
        self->SetDialogResult(1);
    }
}

void CDialogProgrammerFan::OnFader(void* owner, CAreaFaderSoft*)
{
    static_cast<CDialogProgrammerFan*>(owner)->ApplyFan();
}

void CDialogProgrammerFan::OnPad(void* owner, CAreaAxis*)
{
    static_cast<CDialogProgrammerFan*>(owner)->ApplyFan();
}

void CDialogProgrammerFan::OnNotify(CSubject* subject, uint32_t notification)
{
    if (subject == m_programmer) {
        // Streams and changes are watched afresh before the pad is read, so later changes in new
        // streams are heard too.
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST) {
            Refill();
            UpdatePad();
        }
    } else if (m_streams.Contains(subject)) {
        // A stream that gained or lost changes is watched afresh as well, so
        // that a position programmed while the dialog is open reaches the pad.
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_FIXTURE || notification == NOTIFY_LIST) {
            RefillChanges();
            UpdatePad();
        } else if (notification == NOTIFY_RELEASE) {
            m_streams.Remove(this, subject);
        }
    } else if (m_changes.Contains(subject)) {
        // A new change learns its attribute and its value one after the other.
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_ARGUMENT || notification == NOTIFY_POSITION)
            UpdateChangedPoint(subject);
        else if (notification == NOTIFY_RELEASE)
            m_changes.Remove(this, subject);
    } else if (subject == m_selection) {
        if (notification == NOTIFY_UNKNOWN) {
            RefillChanges();
            UpdatePad();
        } else {
            // A count that changed is seen by the count; anything else the
            // pad reads again at the next change.
            m_padSelectionStale = true;
        }
    }
    CArea2::OnNotify(subject, notification);
}

void CDialogProgrammerFan::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetRect(CRect(m_captionBar->GetX(), m_captionBar->GetY(), 40, h));
    // At a width of 300 or less only the caption bar is placed; the other areas keep the
    // rectangles they had.
    if (w <= 300)
        return;
    // Stacked upwards from the bottom right corner. At 600 by 300, Cancel starts at y 250, Ok at
    // 250 - 50 - 4 = 196, and the two faders get the 192 above, less the gap of 4.
    m_cancel->SetRect(CRect(w - 100, h - 50, 100, 50));
    m_ok->SetRect(CRect(w - 100, m_cancel->GetY() - 50 - 4, 100, 50));
    DistributeAreas({m_spreadX, m_spreadY}, CRect(w - 100, 0, 100, m_ok->GetY() - 4), 4, true);
    const std::int32_t padX = m_captionBar->GetX() + m_captionBar->GetWidth() + 4;
    m_pad->SetRect(CRect(padX, 0, w - 100 - 4 - padX, h));
    m_pad->FitAspect(1.0f);
}
