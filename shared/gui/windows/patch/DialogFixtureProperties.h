#pragma once
#include "gui/Area2.h"
#include "proxy/WatchSet.h"

#include <array>
#include <cstdint>
#include <string>

class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaCheckbox;
class CProxyStagorin;
class CPrxFixture;
class CPrxFixtureManager;
class CPrxSelectionFixture;

// "Fixture Properties": inverted pan, inverted tilt, pan and tilt swapped and
// the virtual dimmer of the selected fixtures. Each checkbox acts at once on
// every selected whole fixture (one undo step per fixture that changes);
// Cancel takes nothing back. Result 1 after Ok, 2 after Cancel; the opener
// may read the four states as letters.
class CDialogFixtureProperties : public CArea2
{
public:
    enum EBox
    {
        kInvertPan,
        kInvertTilt,
        kSwapPanTilt,
        kVirtualDimmer,
        kBoxCount
    };

    CDialogFixtureProperties(CArea2* parent, CProxyStagorin* hub);
    static CDialogFixtureProperties* CreateInto(CArea2* parent, CProxyStagorin* hub)
    {
        return new CDialogFixtureProperties(parent, hub);
    }
    ~CDialogFixtureProperties() override;

    // The boxes from one fixture, enabled where the fixture can use them.
    void PresetFromFixture(CPrxFixture* fixture);
    // "P", "T", "S", "D" for the ticked boxes (mixed counts as ticked).
    std::string GetFlagsText() const;
    // The boxes from the first selected whole fixture.
    void RefreshFromSelection();

    CAreaCheckbox* GetCheckbox(EBox box) const { return m_boxes[std::size_t(box)]; }
    CAreaButtonSoft* GetOkButton() const { return m_ok; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

private:
    static void OnBoxChange(void* owner, CAreaCheckbox* box);
    void Apply(CAreaCheckbox* box);

    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaButtonSoft* m_ok = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    std::array<CAreaCheckbox*, kBoxCount> m_boxes{};
    CPrxFixtureManager* m_fixtures;
    CPrxSelectionFixture* m_selection;
    CWatchSet m_watch;
};
