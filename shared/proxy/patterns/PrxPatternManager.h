#pragma once
#include "proxy/LabelContext.h"
#include "proxy/Subject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CPrxClipboard;
class CMacro;
class CMacroBatch;
class CObserver;
class CProxy;
class CPrxPattern;
class CPrxPatternPage;
class CWatchSet;

// The user interface's mirror of the pattern library: one page proxy per
// page, each with its pattern and parameter proxies. It fills and refreshes
// the whole tree from the engine's counts, names the pages for the rename
// dialog, and sends every change a window asks for with the macros that
// reverse it as one undo step. Pages are removed by position, the highest
// first, and re-added where they stood with their patterns and values.
//
// Observers hear NOTIFY_LIST when the page list changed and NOTIFY_RELEASE
// when the engine's library announces it and when the proxy goes.
//
// User-interface thread only.
class CPrxPatternManager : public CSubject, public CLabelContext
{
public:
    static constexpr uint32_t kNotifyPageGone = 113;

    explicit CPrxPatternManager(CProxy* hub);
    // Observers hear the release; then the pages go, the last first.
    ~CPrxPatternManager() override;

    // Macros of object types PatternManager to PatternParameter.
    void Receive(const CMacro& macro);

    uint32_t GetPageCount() const { return static_cast<uint32_t>(m_pages.size()); }
    uint32_t GetCount() const { return GetPageCount(); }
    CPrxPatternPage* GetPage(int32_t index) const;
    int32_t IndexOfPage(const CPrxPatternPage* page) const;
    CPrxPatternPage* FindPage(const std::string& text) const;

    // CLabelContext: the page labels.
    uint32_t GetLabelCount() const override { return GetPageCount(); }
    std::string GetLabelAt(uint32_t index) const override;
    CLabelledObject* FindLabelled(const std::string& label) const override;

    void ObservePages(CObserver* area, CWatchSet* set);
    void ObservePatterns(CObserver* area, CWatchSet* set);

    void ClearPages();
    // An empty page (a full one with AddDefaultPage) before the page at the
    // position, or at the end for a position outside the list.
    void AddPage(int32_t position);
    void AddDefaultPage(int32_t position);
    // The clipboard's pages at the end of the library, in clipboard order.
    void PastePages(const CPrxClipboard* clipboard);
    void MovePage(const CPrxPatternPage* page, int32_t offset);
    // Exactly the listed pages, whatever the list's order; null entries and
    // repeats are skipped.
    void RemovePages(const std::vector<CPrxPatternPage*>& pages);

    // Through the hub; an empty batch is not sent.
    void Send(const CMacroBatch& batch);
    CProxy* GetHub() const { return m_hub; }

private:
    void HandleOwn(const CMacro& macro);
    void Resize(uint32_t count, CMacroBatch& requests);
    void SendAdd(int32_t position, bool full);

    CProxy* m_hub;
    std::vector<std::unique_ptr<CPrxPatternPage>> m_pages;
};
