#pragma once
#include "gui/Area2.h"
#include "proxy/Selection.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaGrid;
class CProxyPersonality;
class CPrxGobo;
class CPrxGoboLibrary;
class CPrxGoboManager;

// Picks one gobo picture from the gobo libraries the user interface has
// read: a list of the libraries beside the chosen library's gobos, three to
// a row, each with its picture (read from disk the first time its row is
// drawn). A gobo value is its key text, which is only ever looked up among
// the libraries read. Ok is enabled only while a gobo is chosen; on result
// 1 (Ok, or a double click on a gobo) the opener reads GetValue; result 2
// is Cancel.
class CDialogGobo : public CArea2
{
public:
    static constexpr std::uint32_t kColumns = 3;
    static constexpr std::uint32_t kSelectionLimit = 512;

    CDialogGobo(CArea2* parent, CProxyPersonality* hub);
    ~CDialogGobo() override;

    // Chooses the gobo the key names (library key prefix and gobo name,
    // without regard to case); a key that names none clears both choices.
    void SetValue(const std::string& key);
    // Empties the library choice; with a gobo, chooses its library and it,
    // and centres both rows.
    void SetGobo(const CPrxGobo* gobo);
    // The chosen gobo's key; empty when none is chosen.
    std::string GetValue() const;
    const CPrxGobo* GetGobo() const { return m_gobo->GetItem(0); }
    const CPrxGoboLibrary* GetLibrary() const { return m_library->GetItem(0); }

    // The library row pressed: that library is chosen (none past the list).
    void PressLibrary(std::int32_t row);
    // The gobo of a cell of the chosen library; null for an empty cell or
    // without a library.
    CPrxGobo* GetCellGobo(std::int32_t column, std::int32_t row) const;

    CAreaGrid* GetLibraryList() const { return m_libraryList; }
    CAreaGrid* GetGoboList() const { return m_goboList; }
    CAreaButtonSoft* GetOkButton() const { return m_ok; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }
    CAreaCaptionBar* GetCaptionBar() const { return m_captionBar; }
    CSelection<const CPrxGoboLibrary>& GetLibrarySelection() { return *m_library; }
    CSelection<const CPrxGobo>& GetGoboSelection() { return *m_gobo; }

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

private:
    static void OnLibraryCell(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row,
                              std::string& text, CColourRgba& colour, bool& highlighted,
                              std::vector<CQuorvixImage>& icons);
    static void OnGoboCell(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row, std::string& text,
                           CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>& icons);
    static void OnHeader(void* owner, CAreaGrid* grid, std::int32_t column, std::string& text);
    static void OnLibraryPress(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row);
    static void OnGoboSelection(void* owner, CAreaGrid* grid);
    static void OnGoboDoubleClick(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row);
    // The gobo at the Gobo list's selected cell becomes the chosen one.
    void ChooseSelectedCell();
    // Row counts and Ok after a choice changed.
    void Update();
    void ScrollToChoice();
    // The Gobo list's frame on the chosen gobo's cell, or on none, without
    // the list's selection callback choosing anything.
    void FrameChosenCell();

    CPrxGoboManager* m_gobos;
    std::unique_ptr<CSelection<const CPrxGoboLibrary>> m_library;
    std::unique_ptr<CSelection<const CPrxGobo>> m_gobo;
    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaButtonSoft* m_ok = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    CAreaGrid* m_libraryList = nullptr;
    CAreaGrid* m_goboList = nullptr;
    bool m_framing = false;
    bool m_scrollPending = false;
};
