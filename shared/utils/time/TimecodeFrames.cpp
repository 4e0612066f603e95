/*
 * Maps timecode labels to running frame counts and back, and turns elapsed microseconds into whole
 * frames. For rate type 2 the label conversions do plain 30-frame arithmetic and take out or put
 * back the skipped labels.
 */
#include "utils/time/TimecodeFrames.h"

namespace {

constexpr int64_t kDropTenMinutes = 17982; // 10 * 60 * 30 - 9 * 2
constexpr int64_t kDropMinute = 1798;      // 60 * 30 - 2
constexpr int64_t kDay = 24 * 3600;

int64_t Nominal(int rateType)
{
    return TimecodeFramesPerSecond(rateType);
}

} // namespace

int64_t TimecodeToFrameCount(const CTimecode& timecode, int rateType)
{
    const int64_t fps = Nominal(rateType);
    const int64_t seconds = 3600 * int64_t(timecode.GetHours()) + 60 * int64_t(timecode.GetMinutes()) +
                            int64_t(timecode.GetSeconds());
    int64_t count = seconds * fps + int64_t(timecode.GetFrames());
    if (rateType == 2) {
        const int64_t minutes = 60 * int64_t(timecode.GetHours()) + int64_t(timecode.GetMinutes());
        // Two labels go for each minute passed except every tenth: 00:01:00:02 gives 1802 - 2 =
        // 1800, the count right after 00:00:59:29.
        count -= 2 * (minutes - minutes / 10);
    }
    return count;
}

CTimecode TimecodeFromFrameCount(int64_t frames, int rateType)
{
    const int64_t fps = Nominal(rateType);
    if (frames < 0)
        frames = 0;
    if (rateType == 2) {
        const int64_t tens = frames / kDropTenMinutes;
        const int64_t rest = frames % kDropTenMinutes;
        // Each full ten minutes puts back 18 labels. The first minute of a ten has 1800 frames,
        // two more than the others, hence rest - 2: count 1800 becomes 1802, which is 00:01:00:02.
        frames += 18 * tens + (rest >= 2 ? 2 * ((rest - 2) / kDropMinute) : 0);
    }
    const int64_t seconds = (frames / fps) % kDay;
    CTimecode timecode;
    timecode.SetHours(static_cast<unsigned>(seconds / 3600));
    timecode.SetMinutes(static_cast<unsigned>(seconds / 60 % 60));
    timecode.SetSeconds(static_cast<unsigned>(seconds % 60));
    timecode.SetFrames(static_cast<unsigned>(frames % fps));
    timecode.SetRateType(rateType);
    return timecode;
}

int64_t FramesInMicroseconds(int64_t microseconds, int rateType)
{
    if (microseconds <= 0)
        return 0;
    // 29.97 is 30000 / 1001 frames a second.
    if (rateType == 2)
        return microseconds * 3 / 100100;
    // Multiplying before dividing keeps the fraction until the end: at 24 frames, 41666
    // microseconds give 0 frames and 41667 give 1.
    return microseconds * Nominal(rateType) / 1000000;
}
