#pragma once
#include "gui/Area2.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaCheckbox;
class CAreaGrid;
class CAreaLabel;
class CAreaProgressBar;
class CProxyStagorin;
class CPrxDumper;
class CPrxOptions;

// The dialog of a dump of one playback into a controller recording: the
// frame rate and the isolate flag while the recorder waits for them, Next
// to start, then the progress of capturing and of sending, or the message
// that the recording does not fit. Everything it shows comes from the
// recorder's mirror and everything it does is one request to the recorder.
// The display area opens it while a dump is under way and deletes it when
// the dump ends; the dialog sets no result.
//
// User-interface thread only.
class CDialogDump : public CArea2
{
public:
    // The frame rates offered, in this order.
    static constexpr std::array<std::uint32_t, 5> kRates{40, 30, 20, 10, 5};

    CDialogDump(CArea2* parent, CProxyStagorin* hub);
    ~CDialogDump() override;
    static CDialogDump* CreateInto(CArea2* parent, CProxyStagorin* hub) { return new CDialogDump(parent, hub); }

    // The status line for a recorder's fields; capacity in bytes.
    static std::string StatusText(std::int32_t state, std::int32_t bankKind, std::int32_t playback,
                                  std::int32_t recording, std::uint32_t capacity);
    // The row of a frame rate, 0 for a rate not offered.
    static std::int32_t RowOfRate(std::uint32_t rate);

    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }
    CAreaButtonSoft* GetNextButton() const { return m_next; }
    CAreaLabel* GetStatusLabel() const { return m_status; }
    CAreaProgressBar* GetCreatingBar() const { return m_creating; }
    CAreaProgressBar* GetSendingBar() const { return m_sending; }
    CAreaCheckbox* GetIsolateBox() const { return m_isolate; }
    CAreaGrid* GetRateGrid() const { return m_rates; }
    CAreaCaptionBar* GetCaptionBar() const { return m_captionBar; }

    void SetVisible(bool visible) override;
    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

private:
    static void OnControl(void* owner, CAreaButton* button);
    static void OnCheckbox(void* owner, CAreaCheckbox* checkbox);
    static void OnHeader(void* owner, CAreaGrid* grid, std::int32_t column, std::string& text);
    static void GetRateCell(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row, std::string& text,
                            CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>& icons);
    static void OnRatePress(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row);
    void SetCaptions();
    // The label text, the two bars and the check box from the recorder.
    void ShowFields();

    CProxyStagorin* m_hub;
    CPrxDumper* m_dumper;
    CPrxOptions* m_options;
    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    CAreaButtonSoft* m_next = nullptr;
    CAreaLabel* m_status = nullptr;
    CAreaProgressBar* m_creating = nullptr;
    CAreaProgressBar* m_sending = nullptr;
    CAreaCheckbox* m_isolate = nullptr;
    CAreaGrid* m_rates = nullptr;
    // Whether the last layout showed the rate list and the box.
    bool m_settingsShown = false;
};
