#pragma once
#include "gui/Area2.h"
#include "gui/widgets/AreaGridSmart.h"
#include "proxy/WatchSet.h"

#include <cstdint>
#include <string>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CProxyStagorin;
class CPrxFixtureManager;
class CPrxFixtureSub;
class CPrxSelectionFixture;

// Chooses fixtures and sub-fixtures from two lists, the fixtures (matrix
// layers first) and every sub-fixture. It keeps no choice of its own: each
// press edits the program's fixture selection, which the opener reads after
// Ok; Cancel leaves whatever was chosen in force. Result 1 for Ok (or a
// double click on a fixture), 2 for Cancel.
//
// User-interface thread only.
class CDialogSelectFixture : public CArea2
{
public:
    using FixtureGrid = CAreaGridSmart<CPrxFixtureSub>;

    static constexpr std::int32_t kWidth = 700;
    static constexpr std::int32_t kHeight = 300;

    CDialogSelectFixture(CArea2* parent, CProxyStagorin* hub);
    static CDialogSelectFixture* CreateInto(CArea2* parent, CProxyStagorin* hub)
    {
        return new CDialogSelectFixture(parent, hub);
    }
    ~CDialogSelectFixture() override;

    // The first item of the fixture selection; null when it is empty.
    CPrxFixtureSub* GetFirstFixture() const;
    // Row counts from the fixture manager, and Ok while something is selected.
    void Refresh();

    FixtureGrid* GetFixturesList() const { return m_fixturesList; }
    FixtureGrid* GetSubsList() const { return m_subsList; }
    CAreaButtonSoft* GetOkButton() const { return m_ok; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }
    CAreaCaptionBar* GetCaptionBar() const { return m_caption; }
    const CWatchSet& GetFixtureWatch() const { return m_fixtureWatch; }
    const CWatchSet& GetSubWatch() const { return m_subWatch; }

    // Column 0 of a list as it is drawn.
    void GetCell(FixtureGrid* list, std::int32_t row, std::string& text, CColourRgba& colour, bool& highlighted,
                 std::vector<CQuorvixImage>& icons);

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    void OnChosen(FixtureGrid* list, std::int32_t reason);
    void Rewatch();
    // Centres the Fixtures list on the first selected whole fixture.
    void ScrollToSelection();

    CProxyStagorin* m_hub;
    CPrxFixtureManager* m_fixtures;
    CPrxSelectionFixture* m_selection;
    CAreaCaptionBar* m_caption = nullptr;
    FixtureGrid* m_fixturesList = nullptr;
    FixtureGrid* m_subsList = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    CAreaButtonSoft* m_ok = nullptr;
    CWatchSet m_fixtureWatch{8192};
    CWatchSet m_subWatch{8192};
    // Down or Up asked the engine for another fixture: the list follows
    // when the selection reports one other than the first selected before.
    bool m_scrollOnAnswer = false;
    const CPrxFixtureSub* m_scrollFrom = nullptr;
};
