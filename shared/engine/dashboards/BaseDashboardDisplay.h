#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The desk's screen navigation as the engine part and its mirror share it:
// thirteen keys (sub-page keys 0..3, tab keys 4..12) with their lamps and
// held flags, the sub-page names shown on keys 0..3, the page shown (a
// window number 0..32, 33 for none) and the selection the engine hands to
// the screen (a kind and a position).
class CBaseDashboardDisplay
{
public:
    static constexpr int32_t kKeyCount = 13;
    static constexpr int32_t kSubPageKeyCount = 4;
    static constexpr int32_t kFirstTab = 4;
    static constexpr int32_t kLastTab = 11;
    static constexpr int32_t kNoSubPage = 27;
    static constexpr int32_t kSubPageNameCount = 28;
    static constexpr int32_t kNoPage = 33;
    // What GetFirstLitKey and GetCurrentTab answer when no key is lit.
    static constexpr int32_t kNoKey = 13;

    virtual ~CBaseDashboardDisplay() = default;

    // Stores the held flag; the engine part and the mirror add what pressing does.
    virtual void SetPressed(int32_t key, bool state);

    // False above key 12.
    bool IsLit(int32_t key) const;
    bool IsPressed(int32_t key) const;
    // 27 past key 3.
    int32_t GetSubPageName(int32_t key) const;
    // The first lit sub-page key, 13 when none is.
    int32_t GetFirstLitKey() const;
    // The first lit tab key, 13 when none is.
    int32_t GetCurrentTab() const;
    int32_t GetPage() const { return m_page; }
    int32_t GetSelectionKind() const { return m_selectionKind; }
    int32_t GetSelectionIndex() const { return m_selectionIndex; }

    // The text of a sub-page name 0..27; empty for any other number.
    static std::string SubPageText(int32_t name);
    // The sub-page that a tab offers on a sub-page key; 27 for none.
    static int32_t SubPageName(int32_t tab, int32_t key);

protected:
    std::array<bool, kKeyCount> m_lit{};
    std::array<bool, kKeyCount> m_pressed{};
    std::array<int32_t, kSubPageKeyCount> m_subPageNames{kNoSubPage, kNoSubPage, kNoSubPage, kNoSubPage};
    int32_t m_page = kNoPage;
    int32_t m_selectionKind = 3;
    int32_t m_selectionIndex = 0;
};
