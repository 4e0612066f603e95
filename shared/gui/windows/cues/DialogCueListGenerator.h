#pragma once
#include "gui/Area2.h"
#include "gui/widgets/AreaGridSmart.h"
#include "proxy/Selection.h"
#include "proxy/fixtures/PrxFixtureSub.h"

#include <cstdint>
#include <string>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaControlArgument;
class CDialogProgrammerColour;
class CProxyStagorin;
class CPrxCueManager;
class CPrxFixtureManager;
class CPrxOptions;
class CPrxSelectionFixture;

// The wizard that builds a new cuelist from a set of fixtures: the operator
// chooses a chase or a test sequence, collects the member fixtures and, for
// a chase, the attribute, the order and the high and low values. "Finish"
// makes the members the fixture selection and asks the cue manager to
// generate the cuelist; the engine builds it. The attribute, the order and
// the two values are the options', so they stay from one use to the next.
//
// Pages: 2 start, 0 chase members, 3 chase parameters, 1 test-sequence
// members. Result 1 after "Finish", 2 after "Cancel".
//
// User-interface thread only.
class CDialogCueListGenerator : public CArea2
{
public:
    using FixtureGrid = CAreaGridSmart<CPrxFixtureSub>;

    static constexpr std::int32_t kPageChaseMembers = 0;
    static constexpr std::int32_t kPageTestMembers = 1;
    static constexpr std::int32_t kPageStart = 2;
    static constexpr std::int32_t kPageChaseParameters = 3;
    static constexpr std::uint32_t kNoAttribute = 60;
    static constexpr std::uint32_t kNoOrder = 5;
    static constexpr std::uint32_t kMaxMemberSelection = 512;

    CDialogCueListGenerator(CArea2* parent, CProxyStagorin* hub);
    ~CDialogCueListGenerator() override;

    std::int32_t GetPage() const { return m_page; }
    const std::vector<CPrxFixtureSub*>& GetMembers() const { return m_members.GetItems(); }
    CSelection<CPrxFixtureSub>& GetMemberSelection() { return m_memberSelection; }
    const std::vector<std::uint32_t>& GetAttributeList() const { return m_attributes; }

    FixtureGrid* GetMembersGrid() const { return m_membersGrid; }
    FixtureGrid* GetFixturesGrid() const { return m_fixturesGrid; }
    FixtureGrid* GetSubsGrid() const { return m_subsGrid; }
    CAreaGrid* GetAttributesGrid() const { return m_attributesGrid; }
    CAreaGrid* GetOrderGrid() const { return m_orderGrid; }
    CAreaControlArgument* GetHighValue() const { return m_high; }
    CAreaControlArgument* GetLowValue() const { return m_low; }
    CAreaButtonSoft* GetPreviousButton() const { return m_previous; }
    CAreaButtonSoft* GetNextButton() const { return m_next; }
    CAreaButtonSoft* GetClassAddButton() const { return m_classAdd; }
    CAreaButtonSoft* GetSelectionAddButton() const { return m_selectionAdd; }
    CAreaButtonSoft* GetRemoveButton() const { return m_remove; }
    CAreaButtonSoft* GetChaseButton() const { return m_chase; }
    CAreaButtonSoft* GetTestButton() const { return m_test; }
    CAreaCaptionBar* GetCaptionBar() const { return m_caption; }
    CDialogProgrammerColour* GetColourDialog() const { return m_colourDialog; }

    // The content of a cell as it is drawn.
    void GetCell(CAreaGrid* grid, std::int32_t row, std::string& text, CColourRgba& colour, bool& highlighted,
                 std::vector<CQuorvixImage>& icons);
    // The attributes the members have in common, without the effect
    // attributes; a stored attribute outside the list becomes none.
    void BuildAttributeList();
    void Refresh();

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;
    void OnVisibilityChanged() override;
    void OnDialogClosed(CArea2* dialog, std::int32_t result) override;
    void SetVisible(bool visible) override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    static void OnRemoveLongPress(void* owner, CAreaButton* button);
    static void OnValueChanged(void* owner, CAreaControlArgument* area);
    void Click(CAreaButton* button);
    void OnGridSelection(CAreaGrid* grid, std::int32_t reason);
    void OnGridPress(CAreaGrid* grid, std::int32_t row);
    void ValueChanged(CAreaControlArgument* area);
    void SetCaptions();
    void ShowPageChildren();
    void Finish();
    bool CanFinishChase() const;
    // The row of the first selected whole fixture in the Fixtures grid, -1 for none.
    std::int32_t FirstSelectedFixtureRow() const;
    const CPrxFixtureSub* FirstSelectedFixture() const;
    CAreaButtonSoft* ButtonOfKey(int key) const;
    // Whether the Fixtures grid is where the keys go.
    bool FixturesGridHasKeys() const;

    CProxyStagorin* m_hub;
    CPrxFixtureManager* m_fixtures;
    CPrxCueManager* m_cues;
    CPrxSelectionFixture* m_selection;
    CPrxOptions* m_options;
    std::int32_t m_page = kPageStart;
    // The members in order; a member whose fixture goes leaves the list.
    CSelection<CPrxFixtureSub> m_members{1u << 20};
    CSelection<CPrxFixtureSub> m_memberSelection{kMaxMemberSelection};
    std::vector<std::uint32_t> m_attributes;
    std::uint32_t m_editedValue = 0;
    // Set by Down or Up in the Fixtures grid: the grid scrolls when the
    // engine has answered with the new selection.
    bool m_scrollPending = false;
    // The first selected fixture when the key was pressed.
    const CPrxFixtureSub* m_scrollFrom = nullptr;
    CDialogProgrammerColour* m_colourDialog = nullptr;
    CAreaCaptionBar* m_caption = nullptr;
    FixtureGrid* m_membersGrid = nullptr;
    FixtureGrid* m_fixturesGrid = nullptr;
    FixtureGrid* m_subsGrid = nullptr;
    CAreaGrid* m_attributesGrid = nullptr;
    CAreaGrid* m_orderGrid = nullptr;
    CAreaControlArgument* m_high = nullptr;
    CAreaControlArgument* m_low = nullptr;
    CAreaButtonSoft* m_previous = nullptr;
    CAreaButtonSoft* m_next = nullptr;
    CAreaButtonSoft* m_classAdd = nullptr;
    CAreaButtonSoft* m_selectionAdd = nullptr;
    CAreaButtonSoft* m_remove = nullptr;
    CAreaButtonSoft* m_chase = nullptr;
    CAreaButtonSoft* m_test = nullptr;
};
