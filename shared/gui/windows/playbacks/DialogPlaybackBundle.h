#pragma once
#include "gui/Area2.h"

#include <cstdint>
#include <memory>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CProxyStagorin;
class CPrxPlayback;
class CPrxPlaybackManager;
class CWatchSet;

// "Playback Bundle": the operator puts a playback into one of 24 bundles or
// into none. The numbers some playback already uses are drawn red (the
// playback's own bundle as well), and the marks follow every playback as
// the engine reports its bundle. The dialog sends nothing itself; on Ok the
// opener applies the choice to each of its playbacks (ApplyTo).
class CDialogPlaybackBundle : public CArea2
{
public:
    static constexpr std::int32_t kWidth = 700;
    static constexpr std::int32_t kHeight = 340;
    static constexpr std::uint32_t kBundleCount = 24;

    CDialogPlaybackBundle(CArea2* parent, CProxyStagorin* hub);
    static CDialogPlaybackBundle* CreateInto(CArea2* parent, CProxyStagorin* hub)
    {
        return new CDialogPlaybackBundle(parent, hub);
    }
    ~CDialogPlaybackBundle() override;

    // Chooses the playback's bundle; nothing without a playback.
    void SetPlayback(CPrxPlayback* playback);
    // One undoable edit of the playback's bundle; nothing is sent when it
    // has the chosen one already, or without a playback.
    void ApplyTo(CPrxPlayback* playback) const;
    // 0 for none, else 1 to 24.
    std::uint32_t GetBundle() const { return m_bundle; }

    // The latches and the red marks from the choice and the playbacks.
    void UpdateButtons();

    CAreaButtonSoft* GetNone() const { return m_none; }
    CAreaButtonSoft* GetOk() const { return m_ok; }
    CAreaButtonSoft* GetCancel() const { return m_cancel; }
    // Bundle n (1 to 24); null outside.
    CAreaButtonSoft* GetBundleButton(std::uint32_t bundle) const;
    CAreaCaptionBar* GetCaptionBar() const { return m_caption; }
    const CWatchSet& GetWatchSet() const { return *m_watch; }

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

private:
    static void OnButtonClick(void* owner, CAreaButton* button);
    void OnButton(CAreaButton* button);
    // The button a key works; null for a key without one.
    CAreaButton* ButtonOfKey(int key) const;

    CPrxPlaybackManager* m_manager;
    std::uint32_t m_bundle = 0;
    CAreaCaptionBar* m_caption = nullptr;
    CAreaButtonSoft* m_none = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    CAreaButtonSoft* m_ok = nullptr;
    std::vector<CAreaButtonSoft*> m_bundles;
    std::unique_ptr<CWatchSet> m_watch;
};
