#pragma once
#include "gui/AreaCleaner.h"
#include "proxy/WatchSet.h"

#include <cstdint>

class CProxyStagorin;
class CPrxActionManager;
class CPrxFixtureManager;
class CPrxGroupManager;
class CPrxMatrix;
class CPrxPatternManager;
class CPrxPersManager;
class CPrxPersManufacturer;
class CPrxPersMode;
class CPrxPersModel;
class CPrxProgrammer;
class CPrxDashboardProgrammer;
class CPrxSelectionFixture;
class CPrxSelectionGroup;
class CPrxSelectionGroupMember;
class CPrxSelectionPersManufacturer;
class CPrxSelectionPersMode;
class CPrxSelectionPersModel;
class CPrxFixture;
class CPrxSelectionAction;
class CPrxSelectionActionTask;
class CPrxSelectionActionlist;
class CPrxSelectionPattern;
class CPrxSelectionPatternPage;

// The one place that keeps the user interface's pointers to proxies sound
// whatever window is open: a hidden area that watches the proxy managers,
// the selections and every item of their lists, and when a list is replaced,
// an item goes or a personality name changes, prunes the selections, the
// programmer's streams and the watch sets, or links personality references
// again. The main area builds it as its first child; building it clears the
// fixture, group and personality selections.
//
// The matrix's members are bound to fixture proxies again when the fixture
// list or a label changes, and let go of one that is released. A new list
// of actionlists or actions, or of pattern pages, empties the selections
// that hang on it. The proxies of subsystems the program does not hold yet
// are empty slots of the hub and are skipped.
//
// User-interface thread only.
class CAreaCleanerStagorinPro : public CAreaCleaner
{
public:
    CAreaCleanerStagorinPro(CArea2* parent, CProxyStagorin* hub);
    ~CAreaCleanerStagorinPro() override;

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    // Lists, labels and releases are all it follows.
    bool ReadsValues() const override { return false; }

    // What the cleaner watches, for tests.
    const CWatchSet& GetFixtureSet() const { return m_fixtures; }
    const CWatchSet& GetSubSet() const { return m_subs; }
    const CWatchSet& GetGroupSet() const { return m_groups; }
    const CWatchSet& GetMemberSet() const { return m_members; }
    const CWatchSet& GetManufacturerSet() const { return m_manufacturers; }
    const CWatchSet& GetModelSet() const { return m_models; }
    const CWatchSet& GetModeSet() const { return m_modes; }
    const CWatchSet& GetActionlistSet() const { return m_actionlists; }
    const CWatchSet& GetActionSet() const { return m_actions; }
    const CWatchSet& GetTaskSet() const { return m_tasks; }
    const CWatchSet& GetPageSet() const { return m_pages; }
    const CWatchSet& GetPatternSet() const { return m_patterns; }

    // The fixture proxy is asked for its personality again, as if the
    // engine had told it that it changed.
    static void RefreshPersonality(CPrxFixture* fixture, std::uint32_t notification);

private:
    // Each answers whether the subject was its own (and then reacted).
    bool OnFixtureSide(CSubject* subject, std::uint32_t notification);
    bool OnGroupSide(CSubject* subject, std::uint32_t notification);
    bool OnPersonalitySide(CSubject* subject, std::uint32_t notification);
    bool OnActionSide(CSubject* subject, std::uint32_t notification);
    bool OnPatternSide(CSubject* subject, std::uint32_t notification);

    void ResetFixtures();
    void ResetGroups();
    void ResetPersonalities();
    void RefillActions();
    void RefillPatterns();
    void RefillModels();
    void RefillModes();

    void RelinkManufacturer(const CPrxPersManufacturer* manufacturer);
    void RelinkModel(CPrxPersModel* model);
    void RelinkMode(CPrxPersMode* mode);
    void RefreshFixturesOfModel(const CPrxPersModel* model);
    // Every patched fixture whose reference still lacks its manufacturer or
    // model is linked to the mirrors there are now: a fixture read before
    // its manufacturer's mirror existed asks the engine for its personality
    // again once the manufacturer is there, and one whose models were not
    // mirrored yet takes its model when they are. Mirrors labelled before
    // their watch set was refilled tell nobody, hence the pass after every
    // refill.
    void RelinkUnbound();
    // The programmer wheels' personality references likewise.
    void RelinkProgrammerWheels();
    void ForgetProgrammerWheelMirror(const CSubject* mirror);

    CProxyStagorin* m_hub;

    CPrxPersManager* m_persManager;
    CWatchSet m_manufacturers;
    CWatchSet m_models;
    CWatchSet m_modes;
    CPrxSelectionPersManufacturer* m_selManufacturer;
    CPrxSelectionPersModel* m_selModel;
    CPrxSelectionPersMode* m_selMode;

    CPrxFixtureManager* m_fixtureManager;
    CPrxSelectionFixture* m_selFixture;
    CWatchSet m_fixtures;
    CWatchSet m_subs;

    CPrxGroupManager* m_groupManager;
    CPrxSelectionGroup* m_selGroup;
    CPrxSelectionGroupMember* m_selMember;
    CWatchSet m_groups;
    CWatchSet m_members;

    CPrxMatrix* m_matrix;

    CPrxActionManager* m_actionManager;
    CPrxSelectionActionlist* m_selActionlist;
    CPrxSelectionAction* m_selAction;
    CPrxSelectionActionTask* m_selTask;
    CWatchSet m_actionlists;
    CWatchSet m_actions;
    CWatchSet m_tasks;

    CPrxPatternManager* m_patternManager;
    CPrxSelectionPatternPage* m_selPage;
    CPrxSelectionPattern* m_selPattern;
    CWatchSet m_pages;
    CWatchSet m_patterns;

    CPrxProgrammer* m_programmer;
    CPrxDashboardProgrammer* m_dashboardProgrammer;
};
