#pragma once
#include "gui/Area2.h"
#include "gui/widgets/AreaGridSmart.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CProxyStagorin;
class CPrxCueManager;
class CPrxCuelist;
class CPrxFixtureManager;
class CPrxPlayback;
class CPrxSelectionCuelist;
class CWatchSet;

// "Assign Playback": the operator picks the cuelist a playback (or several)
// runs, from every cuelist of the show with the attributes it uses and the
// classes of the fixtures it targets. The picks edit the program's cuelist
// selection, which is cleared and preset when the dialog is opened and
// keeps the picks after it closes, also after Cancel. The answer is the
// cuelist last picked in the dialog (or the preset one), known at once, so
// that a pick and Ok in the same frame, or a quick double click, answer
// that pick and not what the engine reported before. Clear confirms with no
// cuelist.
class CDialogPlaybackAssignment : public CArea2
{
public:
    static constexpr std::int32_t kWidth = 700;
    static constexpr std::int32_t kHeight = 350;

    CDialogPlaybackAssignment(CArea2* parent, CProxyStagorin* hub);
    static CDialogPlaybackAssignment* CreateInto(CArea2* parent, CProxyStagorin* hub)
    {
        return new CDialogPlaybackAssignment(parent, hub);
    }
    ~CDialogPlaybackAssignment() override;

    void SetPlayback(CPrxPlayback* playback);
    // Clears the cuelist selection and presets it (and the answer) with the
    // cuelist the first playback runs.
    void SetPlaybacks(const std::vector<CPrxPlayback*>& playbacks);
    // The answer; null for none.
    CPrxCuelist* GetCuelist() const { return m_answer; }
    // Assigns the answer (none: the empty label) to every listed playback
    // in one batch, one undo step.
    void AssignTo(const std::vector<CPrxPlayback*>& playbacks) const;

    // A pick of the list: 0 clear, 1 add, 2 set, 3 toggle the cuelists.
    void OnPick(std::int32_t kind, const std::vector<CPrxCuelist*>& cuelists);
    void OnButton(CAreaButton* button);
    void UpdateRows();

    CAreaGridSmart<CPrxCuelist>* GetList() const { return m_list; }
    CAreaButtonSoft* GetClear() const { return m_clear; }
    CAreaButtonSoft* GetOk() const { return m_ok; }
    CAreaButtonSoft* GetCancel() const { return m_cancel; }
    CAreaCaptionBar* GetCaptionBar() const { return m_caption; }
    std::string GetHeaderText(std::int32_t column) const;
    // The label, the attribute icons or the class icons of row n, and
    // whether the row is drawn selected.
    void GetCellContent(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour,
                        bool& highlighted, std::vector<CQuorvixImage>& icons) const;

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

private:
    using Grid = CAreaGridSmart<CPrxCuelist>;
    static void OnHeader(void* owner, CAreaGrid* grid, std::int32_t column, std::string& text);
    static void OnCell(void* owner, Grid* grid, std::int32_t column, std::int32_t row, std::string& text,
                       CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>& icons, float& progress);
    static std::int32_t OnCount(void* owner, Grid* grid);
    static CPrxCuelist* OnItem(void* owner, Grid* grid, std::int32_t row);
    static void OnChosen(void* owner, Grid* grid, std::int32_t reason);
    static void OnDoubleClick(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row);
    static void OnButtonClick(void* owner, CAreaButton* button);
    CAreaButton* ButtonOfKey(int key) const;
    void ScrollToSelection();
    bool IsSelected(const CPrxCuelist* cuelist) const;

    CProxyStagorin* m_hub;
    CPrxCueManager* m_cues;
    CPrxFixtureManager* m_fixtures;
    CPrxSelectionCuelist* m_selection;
    CAreaCaptionBar* m_caption = nullptr;
    Grid* m_list = nullptr;
    CAreaButtonSoft* m_clear = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    CAreaButtonSoft* m_ok = nullptr;
    std::unique_ptr<CWatchSet> m_watch;
    CPrxCuelist* m_answer = nullptr;
    // Up and Down step the selection at the engine: the answer follows the
    // selection the engine then reports.
    bool m_followSelection = false;
};
