#pragma once
#include "gui/Area2.h"
#include "gui/widgets/AreaGridSmart.h"
#include "proxy/WatchSet.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CDialogPatternType;
class CDialogRename;
class CProxyStagorin;
class CPrxDashboardDisplay;
class CPrxOptions;
class CPrxPattern;
class CPrxPatternManager;
class CPrxPatternPage;
class CPrxSelectionPattern;
class CPrxSelectionPatternPage;

// The pattern library's page: the pattern pages on the left, the patterns
// of the selected page beside them (number, label, type with its icon), and
// a column of buttons at each edge that add, remove, rename and move pages
// and patterns. "Edit" shows the selected pattern in the pattern window.
// Every edit is one request through the pattern proxies; the grids follow
// their notifications. The page and pattern selections are the ones the
// pattern window shares; they are cleared when the list they point into
// shrinks, since the proxies left over then stand for other objects.
//
// User-interface thread only.
class CWindowPatternManager : public CArea2
{
public:
    using PageGrid = CAreaGridSmart<CPrxPatternPage>;
    using PatternGrid = CAreaGridSmart<CPrxPattern>;

    static constexpr std::uint32_t kMaxPages = 32;
    static constexpr std::uint32_t kMaxPatterns = 32;
    // The pattern window's page.
    static constexpr std::int32_t kPagePattern = 21;

    CWindowPatternManager(CArea2* parent, CProxyStagorin* hub);
    ~CWindowPatternManager() override;

    PageGrid* GetPageGrid() const { return m_pages; }
    PatternGrid* GetPatternGrid() const { return m_patterns; }
    CAreaButtonSoft* GetAddPageButton() const { return m_addPage; }
    CAreaButtonSoft* GetAddDefaultPageButton() const { return m_addDefaultPage; }
    CAreaButtonSoft* GetRemovePageButton() const { return m_removePage; }
    CAreaButtonSoft* GetRenamePageButton() const { return m_renamePage; }
    CAreaButtonSoft* GetAddPatternButton() const { return m_addPattern; }
    CAreaButtonSoft* GetRemovePatternButton() const { return m_removePattern; }
    CAreaButtonSoft* GetRenamePatternButton() const { return m_renamePattern; }
    CAreaButtonSoft* GetEditButton() const { return m_edit; }
    CAreaButtonSoft* GetPageUpButton() const { return m_pageUp; }
    CAreaButtonSoft* GetPatternUpButton() const { return m_patternUp; }
    CAreaButtonSoft* GetPageDownButton() const { return m_pageDown; }
    CAreaButtonSoft* GetPatternDownButton() const { return m_patternDown; }
    CDialogPatternType* GetTypeDialog() const { return m_typeDialog; }
    CDialogRename* GetRenameDialog() const { return m_renameDialog; }

    // A cell as it is drawn.
    void GetPageCell(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour, bool& selected,
                     std::vector<CQuorvixImage>& icons);
    void GetPatternCell(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour,
                        bool& selected, std::vector<CQuorvixImage>& icons);
    // Row counts and the enabled states of the buttons.
    void UpdateControls();

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;
    void OnVisibilityChanged() override;
    void OnDialogClosed(CArea2* dialog, std::int32_t result) override;
    void OnCommand(int code, bool& handled) override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    static void OnButtonLongPress(void* owner, CAreaButton* button);
    void Click(CAreaButton* button);
    void OpenRename(bool pages);
    void SetCaptions();
    void RefillPages();
    void RefillPatterns();
    void RedrawPageRow(CPrxPatternPage* page);
    void RedrawPatternRow(CPrxPattern* pattern);
    void MovePattern(std::int32_t step);
    // Clears the selections a shrinking list left pointing at other objects.
    void CheckPageShrink();
    void CheckPatternShrink(CPrxPatternPage* page);
    std::vector<CPrxPatternPage*> SelectedPages() const;
    std::vector<CPrxPattern*> SelectedPatterns() const;
    CPrxPatternPage* FirstPage() const;
    CPrxPattern* FirstPattern() const;
    // The key's button, or null while no page and pattern are selected.
    CAreaButtonSoft* ButtonOfKey(int key) const;

    CProxyStagorin* m_hub;
    CPrxPatternManager* m_manager;
    CPrxSelectionPatternPage* m_pageSelection;
    CPrxSelectionPattern* m_patternSelection;
    CPrxDashboardDisplay* m_display;
    CPrxOptions* m_options;
    PageGrid* m_pages = nullptr;
    PatternGrid* m_patterns = nullptr;
    CAreaButtonSoft* m_addPage = nullptr;
    CAreaButtonSoft* m_addDefaultPage = nullptr;
    CAreaButtonSoft* m_removePage = nullptr;
    CAreaButtonSoft* m_renamePage = nullptr;
    CAreaButtonSoft* m_addPattern = nullptr;
    CAreaButtonSoft* m_removePattern = nullptr;
    CAreaButtonSoft* m_renamePattern = nullptr;
    CAreaButtonSoft* m_edit = nullptr;
    CAreaButtonSoft* m_pageUp = nullptr;
    CAreaButtonSoft* m_patternUp = nullptr;
    CAreaButtonSoft* m_pageDown = nullptr;
    CAreaButtonSoft* m_patternDown = nullptr;
    CDialogPatternType* m_typeDialog = nullptr;
    CDialogRename* m_renameDialog = nullptr;
    CWatchSet m_pageWatch{CWatchSet::kDefaultLimit};
    CWatchSet m_patternWatch{CWatchSet::kDefaultLimit};
    // The list lengths last seen, to tell a shrink.
    std::uint32_t m_seenPages = 0;
    std::map<const CPrxPatternPage*, std::uint32_t> m_seenPatterns;
};
