// ALSA's messages on a machine without sound devices: the same burst at
// every scan for devices. A minute of scans every five seconds, on a clock of
// the test's own, gives the first burst's lines and then quiet; a device that
// goes or comes gives one line.
#include "linux/AlsaMessageFilter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The 35 messages of one scan without devices, as ALSA words them.
std::vector<std::string> Scan(int cards = 0)
{
    std::vector<std::string> messages;
    for (int i = 0; i < 35 - cards; ++i)
        messages.push_back("snd_device_name_hint: cannot find card '" + std::to_string(i) + "'");
    return messages;
}

// The lines logged for the scans, one scan every five seconds from `start`,
// each message 2 ms after the one before.
std::vector<std::string> Feed(CAlsaMessageFilter& filter, const std::vector<std::vector<std::string>>& scans,
                             std::uint64_t start = 0)
{
    std::vector<std::string> lines;
    std::uint64_t now = start;
    for (const std::vector<std::string>& scan : scans) {
        std::uint64_t at = now;
        for (const std::string& message : scan) {
            if (auto line = filter.Take(message, at))
                lines.push_back(*line);
            at += 2;
        }
        now += 5000;
    }
    return lines;
}

} // namespace

TEST(AlsaMessageFilter, AMinuteOfScansWithoutDevicesLogsTheFirstScanOnly)
{
    CAlsaMessageFilter filter;
    // 12 scans a minute: 420 messages; what reached the log before the filter.
    const std::vector<std::vector<std::string>> minute(12, Scan());
    const std::vector<std::string> lines = Feed(filter, minute);
    EXPECT_EQ(lines, Scan());
    // Ten more minutes: not a line.
    EXPECT_TRUE(Feed(filter, std::vector<std::vector<std::string>>(120, Scan()), 60000).empty());
}

TEST(AlsaMessageFilter, ADeviceThatComesOrGoesGivesOneLine)
{
    CAlsaMessageFilter filter;
    std::vector<std::vector<std::string>> scans(3, Scan());
    Feed(filter, scans);
    // A card comes: its message no longer comes; the next scan says so once.
    const std::vector<std::string> came = Feed(filter, {Scan(1), Scan(1), Scan(1), Scan()}, 15000);
    ASSERT_EQ(came.size(), 2u);
    EXPECT_EQ(came[0], "1 messages of the scan before no longer come (a sound device may have come)");
    // ... and goes again: the message is back, one line.
    EXPECT_EQ(came[1], "The messages of a device scan changed (a sound device went or came): "
                       "snd_device_name_hint: cannot find card '34'");
    EXPECT_TRUE(Feed(filter, {Scan(), Scan(), Scan()}, 40000).empty());
    // A message never heard before is logged whole, once.
    std::vector<std::string> other = Scan();
    other.push_back("snd_pcm_open_noupdate: Unknown PCM default");
    const std::vector<std::string> lines = Feed(filter, {other, other, other}, 60000);
    EXPECT_EQ(lines, std::vector<std::string>{"snd_pcm_open_noupdate: Unknown PCM default"});
}
