/*
 * Keeps the lamps, the sub-page flags, a stack of pages per tab and key, and the one page on
 * screen. Key presses and restored options go through SetKeyLit, which updates lamps and flags;
 * for a tab key it hands over to SelectTab, which rebuilds the sub-page keys by calling SetKeyLit
 * again. ShowPage is always given the newest entry of a history, so pushing, popping and switching
 * keys change the page only by changing or choosing a history. The setters compare with the old
 * value first, so repeats send nothing upward.
 */
#include "engine/dashboards/DashboardDisplay.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/options/Options.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"

namespace {

constexpr int32_t kTabFour = 4;

// The sub-pages shown when their tab becomes current, at start.
constexpr int32_t kInitiallyShown[] = {0, 7, 8, 9, 13, 17, 18, 19, 24, 25};

struct InitialPage
{
    int32_t tab;
    int32_t key;
    int32_t page;
};

// Each pair must be one that HistoryOf accepts, because the constructor uses the result as an
// index unchecked. {7, 3, 10} puts page 10 in history 28 + 3 - 16 = 15. Pairs left out, such as
// tab 5 key 3, start with an empty history.
constexpr InitialPage kInitialPages[] = {
    {4, 0, 0},   {4, 1, 0},   {4, 2, 0},   {5, 0, 14},  {5, 1, 15},  {5, 2, 16},  {6, 0, 18},
    {6, 1, 19},  {6, 2, 20},  {6, 3, 24},  {7, 0, 6},   {7, 3, 10},  {8, 0, 29},  {8, 1, 30},
    {8, 2, 31},  {8, 3, 32},  {9, 0, 9},   {10, 0, 22}, {10, 1, 23}, {11, 0, 25}, {11, 1, 26},
    {11, 2, 27}, {11, 3, 28},
};

// The page a shown page leads on to in Edit; -1 for none.
int32_t FollowUpOf(int32_t page)
{
    switch (page) {
    case 0: return 2;
    case 3: return 4;
    case 6: return 7;
    case 7: return 8;
    case 10: return 12;
    case 15: return 17;
    default: return -1;
    }
}

bool IsSubPageKey(int32_t key)
{
    return key >= 0 && key < CBaseDashboardDisplay::kSubPageKeyCount;
}

} // namespace

CDashboardDisplay::CDashboardDisplay(CEngine* engine)
    : CEnginePart(engine, EObjectType::DashboardDisplay)
    , m_engine(engine)
{
    // Flags and histories are filled before the tab is lit, because SetKeyLit runs SelectTab,
    // which reads the flags, and then shows the newest page of a history. m_options is still null,
    // so these first lamps are not written to the options.
    for (int32_t name : kInitiallyShown)
        m_subPageFlags[static_cast<size_t>(name)] = true;
    for (const InitialPage& initial : kInitialPages)
        m_histories[static_cast<size_t>(HistoryOf(initial.tab, initial.key))].push_back(initial.page);
    SetKeyLit(kTabFour, true);
}

void CDashboardDisplay::Connect()
{
    m_options = m_engine ? m_engine->GetOptionsPart() : nullptr;
    if (!m_options)
        return;
    // If the stored options would hide every sub-page of the tab, SetKeyLit keeps the last one
    // lit.
    for (int32_t key = 0; key < static_cast<int32_t>(COptions::kMenuTabCount); ++key)
        SetKeyLit(key, m_options->GetMenuTab(static_cast<size_t>(key)));
}

void CDashboardDisplay::Disconnect()
{
    m_options = nullptr;
}

int32_t CDashboardDisplay::HistoryOf(int32_t tab, int32_t key)
{
    // Tab 4 key 0 gives 0 and tab 11 key 3 gives 44 + 3 - 16 = 31, so the valid pairs fill all
    // kHistoryCount places without overlap.
    if (tab < kFirstTab || tab > kLastTab || !IsSubPageKey(key))
        return -1;
    return tab * 4 + key - 16;
}

std::vector<int32_t> CDashboardDisplay::GetHistory(int32_t history) const
{
    if (history < 0 || history >= kHistoryCount)
        return {};
    return m_histories[static_cast<size_t>(history)];
}

bool CDashboardDisplay::GetSubPageFlag(int32_t name) const
{
    return name >= 0 && name < kSubPageNameCount && m_subPageFlags[static_cast<size_t>(name)];
}

// ---------------------------------------------------------------------------
// Macros

void CDashboardDisplay::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() != EObjectType::DashboardDisplay)
        return;
    CMacroBatch replies;
    // The answer starts as a copy of the request, so everything but the values goes back
    // unchanged. Clearing first keeps a one-value answer from carrying the request's second value.
    auto reply = [&replies, &macro](const CArgument& value1, const CArgument* value2) {
        CMacro answer = macro;
        answer.ClearValues();
        answer.SetValue(value1);
        if (value2)
            answer.SetValue2(*value2);
        replies.Add(answer);
    };
    const int32_t first = static_cast<int32_t>(macro.GetValue().GetUnsigned());
    switch (macro.GetCommand()) {
    case ECommand::Add:
        PushPage(first);
        break;
    case ECommand::ccSetSelection:
        SetSelection(first, static_cast<int32_t>(macro.GetValue2().GetUnsigned()));
        break;
    case kCommandLit: {
        const CArgument flag = CArgument::CArgumentOfBool(IsLit(first));
        reply(macro.GetValue(), &flag);
        break;
    }
    case kCommandPressed: {
        const CArgument flag = CArgument::CArgumentOfBool(IsPressed(first));
        reply(macro.GetValue(), &flag);
        break;
    }
    case kCommandPress:
        SetPressed(first, macro.GetValue2().GetBool());
        break;
    case kCommandSubPageName: {
        const CArgument name = CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(GetSubPageName(first)));
        reply(macro.GetValue(), &name);
        break;
    }
    case kCommandPage:
        reply(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(GetPage())), nullptr);
        break;
    case kCommandFollowUp:
        ShowFollowUp();
        break;
    case kCommandPop:
        PopPage();
        break;
    default:
        break;
    }
    if (replies.GetCount() > 0)
        SendBatch(replies);
}

void CDashboardDisplay::SendUp(int32_t command, const CArgument& value1, const CArgument* value2)
{
    if (value2)
        EmitPair(command, value1, *value2);
    else
        Emit(command, value1);
}

void CDashboardDisplay::SendLit(int32_t key)
{
    const CArgument flag = CArgument::CArgumentOfBool(IsLit(key));
    SendUp(kCommandLit, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(key)), &flag);
}

// ---------------------------------------------------------------------------
// Keys

void CDashboardDisplay::SetPressed(int32_t key, bool state)
{
    if (key < 0 || key >= kKeyCount || IsPressed(key) == state)
        return;
    CBaseDashboardDisplay::SetPressed(key, state);
    const CArgument flag = CArgument::CArgumentOfBool(state);
    SendUp(kCommandPressed, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(key)), &flag);
    // Only the press acts, not the release. Pressing the tab that is already lit asks for it to go
    // dark, which SetKeyLit ignores, so the tab stays current.
    if (state && key <= kLastTab)
        SetKeyLit(key, !IsLit(key));
}

void CDashboardDisplay::SetKeyLit(int32_t key, bool on)
{
    if (key < 0 || key >= kKeyCount || IsLit(key) == on)
        return;
    // Read before any lamp changes: for a tab key this is the tab being left, for a sub-page key
    // the tab whose sub-pages are switched.
    const int32_t tab = GetCurrentTab();
    if (IsSubPageKey(key)) {
        const int32_t name = SubPageName(tab, key);
        if (name == kNoSubPage) {
            if (on)
                return;
        } else {
            // A tab always keeps one sub-page shown.
            int32_t shown = 0;
            for (int32_t j = 0; j < kSubPageKeyCount; ++j) {
                const int32_t other = SubPageName(tab, j);
                if (other == kNoSubPage)
                    continue;
                // Counts what would be shown after the change: this key's sub-page by its new
                // state, the others by their flags. If only this flag is set, switching it off
                // gives 0 and is refused; with one other set it gives 1 and goes ahead.
                if (other == name ? on : m_subPageFlags[static_cast<size_t>(other)])
                    ++shown;
            }
            if (shown == 0)
                return;
            m_subPageFlags[static_cast<size_t>(name)] = on;
        }
        if (tab == kTabFour && m_options)
            m_options->SetMenuTab(static_cast<size_t>(key), on);
    }
    if (!on) {
        // Tab keys are never darkened this way; a sub-page key goes dark
        // without changing the page shown.
        if (!IsSubPageKey(key))
            return;
        m_lit[static_cast<size_t>(key)] = false;
        SendLit(key);
        return;
    }
    m_lit[static_cast<size_t>(key)] = true;
    SendLit(key);
    if (key >= kFirstTab && key <= kLastTab) {
        SelectTab(key);
    } else if (IsSubPageKey(key) && tab != kNoKey && tab != kTabFour) {
        // The new key's flag is already set, so these nested calls pass the check for a last
        // sub-page. They return before ShowPage, so no page in between is sent.
        for (int32_t other = 0; other < kSubPageKeyCount; ++other)
            if (other != key)
                SetKeyLit(other, false);
    }
    ShowPage(NewestOf(CurrentHistory(false)));
}

void CDashboardDisplay::SelectTab(int32_t tab)
{
    // Writes m_lit directly, because SetKeyLit ignores a tab key going off and would clear the
    // flags of the sub-pages being left. Those flags must last, as they decide what is lit when
    // the tab comes back. The old lamps go out first, since SetKeyLit looks names up under
    // GetCurrentTab().
    for (int32_t key = 0; key <= kLastTab; ++key) {
        if (key == tab || !m_lit[static_cast<size_t>(key)])
            continue;
        m_lit[static_cast<size_t>(key)] = false;
        SendLit(key);
    }
    bool anyShown = false;
    // The name is sent before the lamp, so a receiver has the key's new meaning when it lights.
    // Outside tab 4, if several flags are set, each lit key darkens the one before and the last
    // one wins.
    for (int32_t key = 0; key < kSubPageKeyCount; ++key) {
        const int32_t name = SubPageName(tab, key);
        SetSubPageName(key, name);
        const bool shown = GetSubPageFlag(name);
        anyShown = anyShown || (shown && name != kNoSubPage);
        SetKeyLit(key, shown);
    }
    if (anyShown)
        return;
    // With no flag set, the first key that has a sub-page is lit, which also sets its flag. On a
    // tab without sub-pages nothing lights.
    for (int32_t key = 0; key < kSubPageKeyCount; ++key) {
        if (SubPageName(tab, key) != kNoSubPage) {
            SetKeyLit(key, true);
            return;
        }
    }
}

void CDashboardDisplay::SetSubPageName(int32_t key, int32_t name)
{
    if (!IsSubPageKey(key) || m_subPageNames[static_cast<size_t>(key)] == name)
        return;
    m_subPageNames[static_cast<size_t>(key)] = name;
    const CArgument value = CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(name));
    SendUp(kCommandSubPageName, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(key)), &value);
}

// ---------------------------------------------------------------------------
// Pages

int32_t CDashboardDisplay::CurrentHistory(bool tabFourRule) const
{
    const int32_t tab = GetCurrentTab();
    // Pushing and popping on tab 4 use history 0 whichever sub-page keys are lit. If the first lit
    // key there is 1, the plain lookup gives 16 + 1 - 16 = 1 instead.
    if (tabFourRule && tab == kTabFour)
        return 0;
    return HistoryOf(tab, GetFirstLitKey());
}

int32_t CDashboardDisplay::NewestOf(int32_t history) const
{
    if (history < 0 || history >= kHistoryCount || m_histories[static_cast<size_t>(history)].empty())
        return kNoPage;
    return m_histories[static_cast<size_t>(history)].back();
}

void CDashboardDisplay::ShowPage(int32_t page)
{
    if (m_page == page)
        return;
    m_page = page;
    Emit(kCommandPage, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(page)));
}

void CDashboardDisplay::PushPage(int32_t page)
{
    const int32_t history = CurrentHistory(true);
    if (history >= 0) {
        std::vector<int32_t>& pages = m_histories[static_cast<size_t>(history)];
        // Pushing the page already on top adds nothing, so one PopPage is enough to leave it.
        if (pages.empty() || pages.back() != page)
            pages.push_back(page);
    }
    ShowPage(NewestOf(history));
}

void CDashboardDisplay::PopPage()
{
    const int32_t history = CurrentHistory(true);
    // The page set at start can be popped too; an empty history then shows kNoPage.
    if (history >= 0 && !m_histories[static_cast<size_t>(history)].empty())
        m_histories[static_cast<size_t>(history)].pop_back();
    ShowPage(NewestOf(history));
}

void CDashboardDisplay::ShowFollowUp()
{
    const int32_t history = CurrentHistory(false);
    // Goes by the page shown. On tab 7 key 0, which starts with page 6, two calls leave 6, 7, 8 in
    // the history; a third changes nothing, since page 8 leads nowhere.
    const int32_t next = FollowUpOf(GetPage());
    if (history >= 0 && next >= 0) {
        std::vector<int32_t>& pages = m_histories[static_cast<size_t>(history)];
        if (pages.empty() || pages.back() != next)
            pages.push_back(next);
    }
    ShowPage(NewestOf(history));
}

void CDashboardDisplay::SetSelection(int32_t kind, int32_t index)
{
    if (kind == m_selectionKind && index == m_selectionIndex)
        return;
    m_selectionKind = kind;
    m_selectionIndex = index;
    const CArgument second = CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(index));
    SendUp(kCommandSelection, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(kind)), &second);
}

void CDashboardDisplay::SendText(const std::string& text, int32_t index0, int32_t index1)
{
    // Not compared with an earlier text, so sending the same text twice sends two macros.
    CMacro macro(EObjectType::DashboardDisplay, kCommandText);
    macro.SetIndex0(index0);
    macro.SetIndex1(index1);
    macro.SetValue(CArgument::CArgumentOfString(text));
    CMacroBatch batch;
    batch.Add(macro);
    SendBatch(batch);
}
