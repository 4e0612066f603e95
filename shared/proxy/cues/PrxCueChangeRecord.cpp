/*
 * Keeps one change's attribute, value, palette and times in step with the engine by a loop of
 * notices, reads and answers. A notice stores nothing: it only adds read requests to the caller's
 * batch, and the answers come back through Receive, which compares each with what is held before
 * storing it. A digest answer that disagrees with the held values is handled as a notice too, so a
 * record that has drifted reads itself again.
 */
#include "proxy/cues/PrxCueChangeRecord.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "utils/digest/DigestBuilder.h"

#include <cmath>

namespace {

constexpr uint32_t kNotifyPalette = 78;
constexpr int32_t kGetPalette = 145;

CMacro Request(const CMacro& macro, int32_t command)
{
    // Copying the notice keeps its address, so the answer comes back for the same change; only the
    // notice's own value must go.
    CMacro request = macro;
    request.ClearValues();
    request.SetCommand(command);
    return request;
}

// A palette index carried as a float, truncated toward zero; a value no
// index can hold reads as no palette.
int32_t PaletteOf(float value)
{
    // The check comes before the cast because converting NaN or an out-of-range float to an
    // integer is undefined. 3.9 gives 3, -0.5 gives 0, and 2147483648 gives -1.
    if (!std::isfinite(value) || value <= -2147483648.0f || value >= 2147483648.0f)
        return -1;
    return static_cast<int32_t>(value);
}

} // namespace

CPrxCueChangeRecord::CPrxCueChangeRecord(uint32_t attribute, const CArgument& value, int32_t palette,
                                         const CTime& delay, const CTime& fadeIn, const CTime& fadeOut)
    : m_attribute(attribute)
    , m_palette(palette)
    , m_value(value)
{
    // The order must match ETime, whose values index this array.
    m_times = {delay, fadeIn, fadeOut};
}

CDigest CPrxCueChangeRecord::ComputeDigest() const
{
    CDigestBuilder builder;
    builder.AddInt(static_cast<int32_t>(m_attribute));
    // Palette and times are left out, so a matching digest says nothing about them.
    builder.AddString(m_value.With([](const CArgument& value) { return value.ToText(); }));
    return builder.GetDigest();
}

void CPrxCueChangeRecord::AskForNoticed(const CMacro& notice, CMacroBatch& requests)
{
    switch (notice.GetValue().GetUnsigned()) {
    case NOTIFY_MODIFIED:
    case NOTIFY_RELEASE:
        break;
    case NOTIFY_ARGUMENT:
        requests.Add(Request(notice, ECommand::GetArgument));
        break;
    case kNotifyPalette:
        requests.Add(Request(notice, kGetPalette));
        break;
    case NOTIFY_DELAY:
        requests.Add(Request(notice, ECommand::GetDelay));
        break;
    case NOTIFY_FADE_IN:
        requests.Add(Request(notice, ECommand::GetFadeIn));
        break;
    case NOTIFY_FADE_OUT:
        requests.Add(Request(notice, ECommand::GetFadeOut));
        break;
    default:
        // An unlisted notice does not say what changed, so all six fields are read.
        requests.Reserve(6);
        for (int32_t command : {static_cast<int32_t>(ECommand::GetAttribute),
                                static_cast<int32_t>(ECommand::GetArgument), kGetPalette,
                                static_cast<int32_t>(ECommand::GetDelay), static_cast<int32_t>(ECommand::GetFadeIn),
                                static_cast<int32_t>(ECommand::GetFadeOut)})
            requests.Add(Request(notice, command));
        break;
    }
}

bool CPrxCueChangeRecord::Receive(const CMacro& macro, CMacroBatch& requests, bool& attribute)
{
    // Cleared first, so that every return below except a changed attribute leaves it false.
    attribute = false;
    const CArgument value = macro.GetValue();
    switch (macro.GetCommand()) {
    case ECommand::Notify:
        AskForNoticed(macro, requests);
        return false;
    case ECommand::GetAttribute:
        if (value.GetUnsigned() == m_attribute)
            return false;
        m_attribute = value.GetUnsigned();
        attribute = true;
        return true;
    case ECommand::GetArgument:
        if (!m_value.Differs(value))
            return false;
        m_value = value;
        return true;
    case kGetPalette: {
        const int32_t palette = PaletteOf(value.GetFloat());
        if (palette == m_palette)
            return false;
        m_palette = palette;
        return true;
    }
    case ECommand::GetDelay:
    case ECommand::GetFadeIn:
    case ECommand::GetFadeOut: {
        const ETime which = macro.GetCommand() == ECommand::GetDelay
                                ? Delay
                                : (macro.GetCommand() == ECommand::GetFadeIn ? FadeIn : FadeOut);
        const CTime time = value.GetClockTime();
        if (!time.Differs(GetTime(which)))
            return false;
        m_times[which] = time;
        // The times take no part in the digest.
        return false;
    }
    case ECommand::ccDigest:
        if (!value.GetDigest().Equals(ComputeDigest())) {
            CMacro again = macro;
            again.SetCommand(ECommand::Notify);
            // This code has no case of its own in AskForNoticed and so takes the default there.
            // The nested call goes one level deep and returns false, as nothing is stored until
            // the answers arrive.
            again.SetValue(CArgument::CArgumentOfUnsigned(NOTIFY_UNKNOWN));
            return Receive(again, requests, attribute);
        }
        return false;
    default:
        return false;
    }
}
