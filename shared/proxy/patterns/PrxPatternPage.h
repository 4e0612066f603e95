#pragma once
#include "engine/patterns/BasePatternPage.h"
#include "proxy/LabelContext.h"
#include "proxy/LabelledObject.h"
#include "proxy/Subject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CPrxClipboard;
class CMacro;
class CMacroBatch;
class CObserver;
class CPrxPattern;
class CPrxPatternManager;
class CWatchSet;

// The user interface's mirror of one pattern page: its label and one
// pattern proxy per pattern. It names its patterns for the rename dialog.
// Its requests send the change with the macros that reverse it as one undo
// step; patterns are removed by position, the highest first, and re-added
// where they stood.
//
// Observers hear NOTIFY_LIST when its pattern list changed, NOTIFY_LABEL,
// and NOTIFY_RELEASE when the engine's page announces it.
//
// User-interface thread only.
class CPrxPatternPage : public CSubject, public CBasePatternPage, public CLabelledObject, public CLabelContext
{
public:
    static constexpr uint32_t kMaxPatterns = 32;

    explicit CPrxPatternPage(CPrxPatternManager* manager);
    // Deletes the pattern proxies, the last first.
    ~CPrxPatternPage() override;

    // Macros of object types PatternPage, Pattern and PatternParameter.
    void Receive(const CMacro& macro);

    CPrxPatternManager* GetManager() const { return m_manager; }
    int32_t GetIndex() const;
    uint32_t GetPatternCount() const { return static_cast<uint32_t>(m_patterns.size()); }
    uint32_t GetCount() const { return GetPatternCount(); }
    CPrxPattern* GetPattern(int32_t index) const;
    int32_t IndexOfPattern(const CPrxPattern* pattern) const;
    // The first pattern whose label equals the text ignoring letter case.
    CPrxPattern* FindPattern(const std::string& text) const;

    std::string GetLabel() const override { return CBasePatternPage::GetLabel(); }
    void SetLabel(const std::string& label) override;

    // CLabelContext: the labels of the page's patterns.
    uint32_t GetLabelCount() const override { return GetPatternCount(); }
    std::string GetLabelAt(uint32_t index) const override;
    CLabelledObject* FindLabelled(const std::string& label) const override;

    // A pattern of the type before the pattern at the position (at the end
    // for a position outside the list). Nothing on a full page.
    void AddPattern(int32_t type, int32_t position);
    // The clipboard's patterns at the end of the page, as many as fit.
    void PastePatterns(const CPrxClipboard* clipboard);
    // Exactly the listed patterns of this page, whatever the list's order;
    // null entries, repeats and patterns of other pages are skipped.
    void RemovePatterns(const std::vector<CPrxPattern*>& patterns);
    void ClearPatterns();
    void MovePattern(const CPrxPattern* pattern, int32_t offset);

    // Appends to the undo list the requests that give the page at the
    // position its label and patterns back (the page itself exists).
    void AppendUndo(CMacroBatch& batch, int32_t page) const;

    void ObservePatterns(CObserver* area, CWatchSet* set);

    // Through the manager; nothing without one.
    void Send(const CMacroBatch& batch);
    void ForgetManager() { m_manager = nullptr; }

private:
    void HandleOwn(const CMacro& macro);
    void Resize(uint32_t count, const CMacro& macro, CMacroBatch& requests);
    CMacro Address(int32_t command) const;

    CPrxPatternManager* m_manager;
    std::vector<std::unique_ptr<CPrxPattern>> m_patterns;
};
