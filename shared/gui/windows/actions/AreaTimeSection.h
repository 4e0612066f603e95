#pragma once
#include "gui/Area2.h"
#include "proxy/WatchSet.h"

#include <cstdint>
#include <vector>

class CAreaTimeAction;
class CProxyStagorin;
class CPrxActionlist;
class CPrxSelectionAction;

// One twelfth of the timeline: its start as text, ticks whose height tells
// hours, minutes, seconds and hundredths apart, the play head in red while
// it lies inside, and a bar for each of the first eight actions whose
// trigger falls inside. A left press takes the action selection away and
// lets the timeline start a drag.
class CAreaTimeSection : public CArea2
{
public:
    static constexpr std::size_t kMaxBars = 8;

    CAreaTimeSection(CArea2* parent, CProxyStagorin* hub);
    ~CAreaTimeSection() override;

    // The milliseconds the section spans; its bars asked for once.
    void SetRange(std::int64_t start, std::int64_t length);
    void SetCursor(std::int64_t cursor);
    void SetActionlist(CPrxActionlist* list);
    std::int64_t GetStart() const { return m_start; }
    std::int64_t GetLength() const { return m_length; }
    bool IsCursorInside() const { return m_cursorInside; }
    const std::vector<CAreaTimeAction*>& GetBars() const { return m_bars; }
    // Tick count and the height of tick i, as drawn.
    std::int32_t TickCount() const;
    std::int32_t TickHeight(std::int32_t tick) const;
    // The bars again from the list's actions.
    void RefreshBars();

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnPointerDown(const CPoint& point, int button, bool& handled) override;
    void Layout() override;
    void Draw(CBaseImage& view) override;

private:
    void UpdateInside();

    CProxyStagorin* m_hub;
    CPrxSelectionAction* m_selection;
    CPrxActionlist* m_list = nullptr;
    std::int64_t m_start = 0;
    std::int64_t m_length = 60000;
    std::int64_t m_cursor = 0;
    bool m_cursorInside = false;
    std::vector<CAreaTimeAction*> m_bars;
    CWatchSet m_actions{CWatchSet::kDefaultLimit};
};
