#pragma once
#include "gui/Area2.h"
#include "proxy/WatchSet.h"
#include "utils/argument/Argument.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class CAreaAxis;
class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaFaderSoft;
class CProxyCue;
class CPrxDashboardProgrammer;
class CPrxFixtureSub;
class CPrxOptions;
class CPrxProgrammer;
class CPrxProgrammerStream;
class CPrxSelectionFixture;

// The modal "FANNING" dialog of the programmer: spreads the positions of the
// selected fixtures evenly along a line around a centre. The operator moves
// the centre on the pad, which shows the fixtures' positions, and sets the
// spread in pan and tilt on "SZ X" and "SZ Y" (-1..1). Every change goes to
// the programmer at once; "Cancel" sends every fixture's starting position
// back, "Ok" keeps the fan and remembers the two spreads.
class CDialogProgrammerFan : public CArea2
{
public:
    CDialogProgrammerFan(CArea2* parent, CProxyCue* hub);
    static CDialogProgrammerFan* CreateInto(CArea2* parent, CProxyCue* hub)
    {
        return new CDialogProgrammerFan(parent, hub);
    }
    ~CDialogProgrammerFan() override;

    // The positions of the current fan, one per selection index (a single
    // one below two fixtures).
    std::vector<CArgument> ComputeFan() const;
    // One position per selection index, as found when the dialog opened.
    const std::vector<CArgument>& GetStartingPositions() const { return m_start; }

    CAreaAxis* GetPad() const { return m_pad; }
    CAreaFaderSoft* GetSpreadX() const { return m_spreadX; }
    CAreaFaderSoft* GetSpreadY() const { return m_spreadY; }
    CAreaButtonSoft* GetOkButton() const { return m_ok; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }

    // The position (attribute 0) a fixture shows: its programmed one when
    // its stream holds one, else its current one. False when the fixture has
    // a stream without a position.
    static bool FixturePosition(CPrxProgrammer* programmer, CPrxFixtureSub* fixture, CArgument& position,
                                bool& programmed);

    void OnNotify(CSubject* subject, uint32_t notification) override;
    void Layout() override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    static void OnFader(void* owner, CAreaFaderSoft* fader);
    static void OnPad(void* owner, CAreaAxis* pad);

    void Refill();
    void RefillChanges();
    void UpdatePad();
    // After one change reported a new value or attribute: only its fixture's
    // points are read again, when the pad's other points cannot have moved
    // (every point programmed, the selection as the pad last read it);
    // otherwise the whole pad is.
    void UpdateChangedPoint(CSubject* change);
    void TakeStartingPositions();
    void ApplyFan();

    CPrxProgrammer* m_programmer = nullptr;
    CPrxDashboardProgrammer* m_dashboard = nullptr;
    CPrxSelectionFixture* m_selection = nullptr;
    CPrxOptions* m_options = nullptr;
    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    CAreaButtonSoft* m_ok = nullptr;
    CAreaAxis* m_pad = nullptr;
    CAreaFaderSoft* m_spreadX = nullptr;
    CAreaFaderSoft* m_spreadY = nullptr;
    std::vector<CArgument> m_start;
    // As UpdatePad last read them: the fixture of each selection index, the
    // fixture of each point, and whether every point was programmed.
    std::vector<CPrxFixtureSub*> m_padSelection;
    std::vector<CPrxFixtureSub*> m_padFixtures;
    bool m_padAllProgrammed = false;
    // Each fixture's points on the pad and the stream they were read from.
    struct PadPoints
    {
        CPrxProgrammerStream* stream = nullptr;
        std::vector<std::size_t> points;
    };
    std::unordered_map<CPrxFixtureSub*, PadPoints> m_padPoints;
    // The selection reported a change the pad has not read yet.
    bool m_padSelectionStale = false;
    CWatchSet m_streams;
    CWatchSet m_changes;
};
