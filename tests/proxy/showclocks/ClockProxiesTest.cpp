// The timecode manager's and the astronomic clock's mirrors over the
// program's engine parts, driven through the hub with its undo history.
#include "../ProxyTestSupport.h"
#include "engine/astronomic/AstronomicClock.h"
#include "engine/astronomic/AstronomicClockSlot.h"
#include "engine/timecode/TimecodeManager.h"
#include "engine/timecode/TimecodeManagerSlot.h"
#include "proxy/astronomic/PrxAstronomicClock.h"
#include "proxy/astronomic/PrxAstronomicSlot.h"
#include "proxy/timecode/PrxTimecodeManager.h"
#include "proxy/timecode/PrxTimecodeSlot.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// "HH:MM" of a time.
inline std::string HhMm(const CTime& time)
{
    char text[16];
    // Seconds are left out, so two times that differ within one minute compare as equal. Five
    // characters and the terminator fit easily, and snprintf would cut a longer text.
    std::snprintf(text, sizeof text, "%02d:%02d", time.GetHours(), time.GetMinutes());
    return text;
}

using proxytest::CountingObserver;

class ClockProxies : public ::testing::Test
{
protected:
    ClockProxies()
        : engine(
              [](EPartSlot slot, CEngine& owner) {
                  // Just the two clock parts are built; other slots get an empty CPartSlot. The
                  // hub's factory below does the same with the mirrors.
                  if (slot == EPartSlot::TimecodeManager)
                      return MakeTimecodeManagerSlot(owner);
                  if (slot == EPartSlot::AstronomicClock)
                      return MakeAstronomicClockSlot(owner);
                  return CPartSlot{};
              },
              false)
        , hub(&engine,
              [](EProxySlot slot, CProxy& owner) {
                  if (slot == EProxySlot::TimecodeManager)
                      return MakeTimecodeManagerProxySlot(owner);
                  if (slot == EProxySlot::AstronomicClock)
                      return MakeAstronomicClockProxySlot(owner);
                  return CProxySlot{};
              })
    {
        // The hub needs the engine's address to be built, so the link back can be made only now.
        // The first exchange is pumped through before the observers attach, which keeps it out of
        // what they hear.
        engine.SetProxy(&hub);
        Pump();
        hub.GetTimecodeManager()->Attach(&timecodeHeard);
        hub.GetAstronomicClock()->Attach(&astroHeard);
    }
    ~ClockProxies() override
    {
        // The observers are declared after the hub and so are destroyed before it; without
        // detaching, the mirrors would be left pointing at dead observers.
        hub.GetTimecodeManager()->Detach(&timecodeHeard);
        hub.GetAstronomicClock()->Detach(&astroHeard);
    }

    // Both ways until nothing moves.
    void Pump()
    {
        // A mirror that asks for what changed needs three rounds: the first drains the change into
        // the engine, the second delivers the notification and drains the question, the third
        // delivers the answer. The fourth is spare.
        for (int i = 0; i < 4; ++i) {
            engine.DeliverToProxy();
            engine.DrainInbox();
        }
    }

    CTimecodeManager& Manager() { return *engine.GetTimecodeManager(); }
    CAstronomicClock& Astro()
    {
        return *static_cast<CAstronomicClock*>(engine.GetSlotPart(EPartSlot::AstronomicClock));
    }

    proxytest::TestEngine engine;
    proxytest::TestHub hub;
    CountingObserver timecodeHeard;
    CountingObserver astroHeard;
};

TEST_F(ClockProxies, TheAstronomicMirrorAsksForWhatChangedAndUndoes)
{
    CPrxAstronomicClock& mirror = *hub.GetAstronomicClock();
    // The notification after Init asked for all five.
    EXPECT_EQ(HhMm(mirror.GetSunrise()), HhMm(Astro().GetSunrise()));
    EXPECT_EQ(HhMm(mirror.GetSunset()), HhMm(Astro().GetSunset()));

    mirror.SetLatitude(52.22f);
    mirror.SetLatitude(0.0f); // equal to the mirror: nothing sent
    Pump();
    // The second call compared 0 with the mirror, which still held 0 because nothing had been
    // pumped. It sent nothing, so 52.22 stands and there is one undo step, not two.
    EXPECT_FLOAT_EQ(Astro().GetLatitude(), 52.22f);
    EXPECT_FLOAT_EQ(mirror.GetLatitude(), 52.22f);
    EXPECT_EQ(HhMm(mirror.GetSunrise()), HhMm(Astro().GetSunrise()));
    EXPECT_EQ(astroHeard.heard, (std::vector<uint32_t>{200, 259, 260}));
    EXPECT_EQ(hub.GetUndoCount(), 1u);

    mirror.SetUtcOffset(-3);
    Pump();
    EXPECT_EQ(Astro().GetUtcOffset(), -3);
    EXPECT_EQ(mirror.GetUtcOffset(), -3);
    // Undone newest first, the offset and then the latitude, with one pump for both.
    hub.Undo();
    hub.Undo();
    Pump();
    EXPECT_EQ(Astro().GetUtcOffset(), 0);
    EXPECT_FLOAT_EQ(Astro().GetLatitude(), 0.0f);
    EXPECT_FLOAT_EQ(mirror.GetLatitude(), 0.0f);
}

TEST_F(ClockProxies, TheTimecodeMirrorFollowsTheManager)
{
    CPrxTimecodeManager& mirror = *hub.GetTimecodeManager();
    mirror.SetSource(3);
    mirror.SetSource(0); // equal to the mirror still: nothing sent
    Pump();
    EXPECT_EQ(Manager().GetSource(), 3);
    EXPECT_EQ(mirror.GetSource(), 3);
    EXPECT_EQ(timecodeHeard.heard, (std::vector<uint32_t>{16}));
    hub.Undo();
    Pump();
    EXPECT_EQ(Manager().GetSource(), 0);

    mirror.StartPause();
    Pump();
    EXPECT_TRUE(Manager().IsRunning());
    EXPECT_TRUE(mirror.IsRunning());
    mirror.Stop();
    Pump();
    EXPECT_FALSE(mirror.IsRunning());

    CTimecode at;
    at.SetMinutes(3);
    at.SetRateType(3);
    mirror.SetTime(at);
    Pump();
    EXPECT_EQ(Manager().GetTimecode().ToText(), "00:03:00:00");
    EXPECT_EQ(mirror.GetTimecode().ToText(), "00:03:00:00");
    // The source change was the one step recorded, and the Undo above used it up; starting,
    // stopping and setting the time added none.
    EXPECT_EQ(hub.GetUndoCount(), 0u) << "the clock commands and a picked time are no undo steps";
}

} // namespace
