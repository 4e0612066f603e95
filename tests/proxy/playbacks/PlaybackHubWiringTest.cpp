// How the hub's makers join the proxies built after the cue-manager proxy to
// it: the cue selection's mirror takes it as its cue source and the playback
// manager as its cuelist lookup, each only when it offers that interface.
#include "../ProxyTestSupport.h"

#include "proxy/playbacks/PrxCuelistLookup.h"
#include "proxy/playbacks/PrxPlaybackManager.h"
#include "proxy/playbacks/PrxPlaybackSlot.h"
#include "proxy/selection/PrxSelectionCue.h"
#include "proxy/selection/PrxSelectionSlots.h"

#include <gtest/gtest.h>

#include <string>

using namespace proxytest;

namespace {

// Stands in the cue-manager slot with both interfaces and no cues.
class CBothInterfaces : public CSubject, public CPrxCueSource, public CPrxCuelistLookup
{
public:
    CPrxCue* FindCue(int32_t, int32_t) const override { return nullptr; }
    int32_t GetCuelistIndexOf(const CPrxCue*) const override { return -1; }
    int32_t GetCueIndexOf(const CPrxCue*) const override { return -1; }
    int32_t GetCueCountOf(const CPrxCuelist*) const override { return 0; }
    CPrxCue* GetCueOf(const CPrxCuelist*, int32_t) const override { return nullptr; }
    CSubject* SubjectOfCue(CPrxCue*) const override { return nullptr; }
    CPrxCuelist* FindCuelist(const std::string&) const override { return nullptr; }
    std::string LabelOfCuelist(const CPrxCuelist*) const override { return std::string(); }
};

// A subject with neither.
class CNeither : public CSubject
{
};

template <class CueManager>
ProxyFactory FactoryWith()
{
    return [](EProxySlot slot, CProxy& hub) {
        switch (slot) {
        case EProxySlot::CueManager:
            return MakeProxySlot(new CueManager());
        case EProxySlot::PlaybackManager:
            return MakePlaybackManagerProxySlot(hub);
        case EProxySlot::SelectionCue:
            return MakeSelectionCueProxySlot(hub);
        default:
            return CProxySlot{};
        }
    };
}

TEST(PlaybackHubWiring, LaterProxiesFindTheCueManagerProxyThroughItsSlot)
{
    TestHub hub(nullptr, FactoryWith<CBothInterfaces>());
    auto* cues = static_cast<CBothInterfaces*>(hub.GetSlot(EProxySlot::CueManager).object);
    ASSERT_NE(cues, nullptr);
    EXPECT_EQ(hub.GetSlot(EProxySlot::CueManager).subject, static_cast<CSubject*>(cues));
    EXPECT_EQ(hub.GetSelectionCue()->GetSource(), static_cast<const CPrxCueSource*>(cues));
    EXPECT_EQ(hub.GetPlaybackManager()->GetCuelistLookup(), static_cast<const CPrxCuelistLookup*>(cues));

    TestHub without(nullptr, FactoryWith<CNeither>());
    EXPECT_EQ(without.GetSelectionCue()->GetSource(), nullptr);
    EXPECT_EQ(without.GetPlaybackManager()->GetCuelistLookup(), nullptr);
}

} // namespace
