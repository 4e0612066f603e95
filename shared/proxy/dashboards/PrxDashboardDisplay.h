#pragma once
#include "engine/dashboards/BaseDashboardDisplay.h"
#include "proxy/Subject.h"

#include <cstdint>
#include <string>

class CArgument;
class CMacro;
class CProxy;

// The user interface's mirror of the screen navigation: the keys, the
// sub-page names on keys 0..3, the page the screen shows, the selection
// and the last text the engine sent to the screen. It asks for everything
// as it is built. Observers hear 600 + key and 700 + key for the key flags,
// 800 + key for a sub-page name, 119 for the page, 38 for the selection and
// 187 for every text.
//
// The desk's windows push and pop pages through it.
//
// User-interface thread only.
class CPrxDashboardDisplay : public CSubject, public CBaseDashboardDisplay
{
public:
    static constexpr uint32_t kNotifyPage = 119;
    static constexpr uint32_t kNotifySelection = 38;
    static constexpr uint32_t kNotifyText = 187;

    explicit CPrxDashboardDisplay(CProxy* hub);

    // Macros of object type DashboardDisplay.
    void OnMacro(const CMacro& macro);

    void SetPressed(int32_t key, bool state) override;
    void PushPage(int32_t page);
    void PopPage();
    void ShowFollowUp();
    void SetSelection(int32_t kind, int32_t index);

    std::string GetText() const { return m_text; }
    int32_t GetTextIndex0() const { return m_textIndex0; }
    int32_t GetTextIndex1() const { return m_textIndex1; }

private:
    void Requests(uint32_t n);
    void SendCommand(int32_t command, const CArgument* value1, const CArgument* value2);

    CProxy* m_hub;
    std::string m_text;
    int32_t m_textIndex0 = -1;
    int32_t m_textIndex1 = -1;
};
