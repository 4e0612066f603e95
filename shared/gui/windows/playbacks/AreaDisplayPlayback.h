#pragma once
#include "gui/widgets/AreaBezel.h"

#include <array>
#include <cstdint>
#include <string>

class CAreaLabel;
class CBlockPlayback;
class CProxyStagorin;
class CPrxDashboardBank;
class CPrxPlaybackManager;

// The framed panel above a playback strip: the current bank as "number:label"
// and one block for each of the bank's eight playbacks. Kind 0 belongs to
// the fader strip (caption on the left), kind 1 to the button strip
// (caption on the right).
class CAreaDisplayPlayback : public CAreaBezel
{
public:
    static constexpr std::int32_t kHeight = 50;
    static constexpr std::int32_t kWideWidth = 430;

    CAreaDisplayPlayback(CArea2* parent, CProxyStagorin* hub, std::int32_t kind);
    static CAreaDisplayPlayback* CreateInto(CArea2* parent, CProxyStagorin* hub, std::int32_t kind);

    // "%u:%s" of the bank number (index + 1) and the label.
    static std::string CaptionOf(std::int32_t bankIndex, const std::string& label);

    std::int32_t GetKind() const { return m_kind; }
    CAreaLabel* GetCaption() const { return m_caption; }
    CBlockPlayback* GetBlock(int position) const { return m_blocks[std::size_t(position)]; }

    // 0, 171 (bank changed) and 1100 (label) rebuild the caption.
    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void Layout() override;
    CRect GetContentRect() const override;

private:
    void UpdateCaption();

    CPrxPlaybackManager* m_manager;
    CPrxDashboardBank* m_bank;
    std::int32_t m_kind;
    CAreaLabel* m_caption = nullptr;
    std::array<CBlockPlayback*, 8> m_blocks{};
};
