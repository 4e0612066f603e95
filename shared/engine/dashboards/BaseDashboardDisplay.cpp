/*
 * Answers range-checked queries on the key flags and maps a tab and sub-page key to a sub-page
 * number, then to its text. The two static lookups use constant tables and no object state. For
 * example, tab 5 with key 2 reads row 1, column 2, which holds 2, and SubPageText turns that into
 * "Run".
 */
#include "engine/dashboards/BaseDashboardDisplay.h"

namespace {

// The position is the sub-page number that kTabs stores, so reordering these texts means
// renumbering that table too.
const char* const kSubPageTexts[CBaseDashboardDisplay::kSubPageNameCount] = {
    "Bank", "Edit", "Run", "Overview", "Layer", "Pattern", "Universe", "Fixture", "Layout", "General",
    "About", "File", "Communication", "Output", "GPIO", "Serial", "Network", "Groups", "Fixtures",
    "Palettes", "Programmer", "Cuelist", "Group", "Palette", "Action", "Vessas", "Art-Net", "",
};

// Tabs 4..11, keys 0..3. Tab 5 offers the playback grid editor and run
// view on keys 1 and 2, so that their page histories can be reached.
constexpr int32_t kTabs[8][4] = {
    {17, 18, 19, 27}, // 4
    {0, 1, 2, 27},    // 5
    {3, 4, 5, 8},     // 6
    {21, 27, 27, 24}, // 7
    {13, 14, 15, 16}, // 8
    {25, 27, 27, 27}, // 9
    {6, 7, 27, 27},   // 10
    {9, 12, 11, 10},  // 11
};

bool IsKey(int32_t key)
{
    return key >= 0 && key < CBaseDashboardDisplay::kKeyCount;
}

} // namespace

void CBaseDashboardDisplay::SetPressed(int32_t key, bool state)
{
    if (IsKey(key))
        m_pressed[static_cast<size_t>(key)] = state;
}

bool CBaseDashboardDisplay::IsLit(int32_t key) const
{
    return IsKey(key) && m_lit[static_cast<size_t>(key)];
}

bool CBaseDashboardDisplay::IsPressed(int32_t key) const
{
    return IsKey(key) && m_pressed[static_cast<size_t>(key)];
}

int32_t CBaseDashboardDisplay::GetSubPageName(int32_t key) const
{
    return key >= 0 && key < kSubPageKeyCount ? m_subPageNames[static_cast<size_t>(key)] : kNoSubPage;
}

int32_t CBaseDashboardDisplay::GetFirstLitKey() const
{
    for (int32_t key = 0; key < kSubPageKeyCount; ++key)
        if (m_lit[static_cast<size_t>(key)])
            return key;
    return kNoKey;
}

int32_t CBaseDashboardDisplay::GetCurrentTab() const
{
    // The search runs to the last key, so it can return 12, which lies past kLastTab.
    for (int32_t key = kFirstTab; key < kKeyCount; ++key)
        if (m_lit[static_cast<size_t>(key)])
            return key;
    return kNoKey;
}

std::string CBaseDashboardDisplay::SubPageText(int32_t name)
{
    return name >= 0 && name < kSubPageNameCount ? kSubPageTexts[name] : std::string();
}

int32_t CBaseDashboardDisplay::SubPageName(int32_t tab, int32_t key)
{
    // Key 12 and kNoKey both fail this test, so a result of GetCurrentTab can be passed in
    // unchecked.
    if (tab < kFirstTab || tab > kLastTab || key < 0 || key >= kSubPageKeyCount)
        return kNoSubPage;
    return kTabs[tab - kFirstTab][key];
}
