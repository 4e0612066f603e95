/*
 * Turns an event into calls on the playbacks that a text identifier names. SetIdentifier parses
 * the text once into m_target and m_number, and FindTargets reads only those two on each run, so
 * they must change together with the stored text. Run applies the feature to each playback found,
 * with jumps and intensity split off into their own methods. Numbers from events and arguments
 * pass through Finite and a clamp on their way to a level, speed or attack, because a clamp alone
 * does not deal with a value that is not a number.
 */
#include "engine/actions/ActionTaskPlayback.h"

#include "engine/actions/ActionLinks.h"
#include "engine/cues/Cuelist.h"
#include "engine/playbacks/Playback.h"
#include "engine/playbacks/PlaybackManager.h"
#include "engine/vocabulary/Notification.h"
#include "utils/argument/Argument.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

constexpr std::uint32_t kPositions = 8;
// Digits read beyond this value no longer matter: the bank is held to 33.
constexpr std::uint64_t kSaturation = 1'000'000'000ull;

// Leading decimal digits from `at`, saturating; false when there are none.
bool ReadDigits(const std::string& text, std::size_t& at, std::uint64_t& number)
{
    const std::size_t start = at;
    number = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        // Capping at each digit keeps the product far below the 64-bit limit however long the text
        // is, while the loop still moves past all the digits.
        number = std::min<std::uint64_t>(number * 10 + static_cast<std::uint64_t>(text[at] - '0'), kSaturation);
        ++at;
    }
    return at > start;
}

std::uint32_t HoldBank(std::uint64_t bank)
{
    return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(bank, 1, CActionTaskPlayback::kMaxBank));
}

std::uint32_t HoldPosition(std::uint64_t position)
{
    return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(position, 1, kPositions));
}

std::string Text(const char* format, std::uint32_t a, std::uint32_t b)
{
    // Two 32-bit numbers of ten digits each, a dot and the terminator take 22 characters, so the
    // identifier formats fit.
    char text[32];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

std::string Text(const char* format, std::uint32_t a)
{
    char text[32];
    std::snprintf(text, sizeof text, format, a);
    return text;
}

// A text's number in the C locale: optional blanks and sign, decimals,
// "inf", "infinity" and "nan" in any case; 0 when it starts with none.
double NumberOfText(const std::string& text)
{
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    while (begin != end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    bool negative = false;
    // The sign is read by hand because from_chars does not accept a leading plus.
    if (begin != end && (*begin == '+' || *begin == '-')) {
        negative = *begin == '-';
        ++begin;
    }
    double number = 0.0;
    // Text after the number is ignored, so "0.5abc" gives 0.5. On a range error from_chars leaves
    // the number untouched, so strtod supplies the infinity or tiny value instead: "1e999" becomes
    // infinity, which callers bring back through Finite.
    const std::errc error = std::from_chars(begin, end, number).ec;
    if (error == std::errc::result_out_of_range)
        number = std::strtod(std::string(begin, end).c_str(), nullptr);
    else if (error != std::errc())
        return 0.0;
    return negative ? -number : number;
}

// A whole number of an argument: "Unsigned" its number, "Bool" 1 or 0, a
// text read as a number, other kinds their float; truncated and held to the
// range of int32 (not a number gives 0).
std::int64_t WholeOf(const CArgument& value)
{
    double number = 0.0;
    switch (value.GetKind()) {
    case ArgumentKind::Unsigned:
        return value.GetUnsigned();
    case ArgumentKind::Bool:
        return value.GetBool() ? 1 : 0;
    case ArgumentKind::String:
        number = NumberOfText(value.GetString());
        break;
    default:
        number = value.GetDouble();
        break;
    }
    constexpr double kLow = std::numeric_limits<std::int32_t>::min();
    constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
    // Truncation goes toward zero, so 2.9 gives 2 and -2.9 gives -2.
    return static_cast<std::int64_t>(std::trunc(CActionTaskPlayback::Finite(std::clamp(number, kLow, kHigh), kLow, kHigh)));
}

CArgument Percentage(float level)
{
    CArgument value = CArgument::CArgumentOfFloat(level);
    value.SetKind(ArgumentKind::Percentage);
    value.SetMinimum(0.0f);
    value.SetMaximum(1.0f);
    return value;
}

// Keeps an argument of the kind, else a new one.
void Keep(CArgument& argument, std::int32_t kind, const CArgument& fresh)
{
    if (argument.GetKind() != kind)
        argument = fresh;
}

} // namespace

CActionTaskPlayback::CActionTaskPlayback(CAction* action, std::int32_t objectType, std::int32_t kind)
    : CActionTask(action, objectType, kind)
{
    ResetArguments();
    // Matches the initial m_target and m_number, which name playback 0; SetIdentifier is not
    // needed here and no notification is sent from this method.
    StoreIdentifier(CArgument::CArgumentOfString("1.1"));
}

double CActionTaskPlayback::Finite(double value, double low, double high)
{
    if (std::isnan(value))
        return 0.0;
    if (std::isinf(value))
        return value > 0.0 ? high : low;
    return value;
}

double CActionTaskPlayback::LevelOf(const CArgument& value)
{
    switch (value.GetKind()) {
    case ArgumentKind::Unsigned:
        // Scales a byte range to a level: 255 gives 1.0 and 51 gives 0.2. Larger numbers exceed 1
        // and are left for the caller to clamp.
        return value.GetUnsigned() / 255.0;
    case ArgumentKind::String:
        return NumberOfText(value.GetString());
    case ArgumentKind::Bool:
        return value.GetBool() ? 1.0 : 0.0;
    default:
        return value.GetDouble();
    }
}

void CActionTaskPlayback::DefaultArguments(CArgument& argument1, CArgument& argument2)
{
    const std::int32_t feature = GetFeature();
    const bool level = feature == kIntensity || feature == kSpeed || feature == kAttack || feature == kFxRate;
    // Both start empty, so an argument that the function does not use is dropped. One it does use
    // survives if its kind already fits, and otherwise gets a default.
    CArgument first;
    CArgument second;
    switch (GetFunction()) {
    case TaskFunction::Set:
        if (level) {
            first = argument1;
            Keep(first, ArgumentKind::Percentage, Percentage(1.0f));
        } else if (feature == kJump) {
            first = argument1;
            Keep(first, ArgumentKind::Unsigned, CArgument::CArgumentOfUnsigned(1));
        }
        break;
    case TaskFunction::Toggle:
        first = argument1;
        Keep(first, ArgumentKind::Percentage, Percentage(1.0f));
        // The two levels that Toggle switches between: argument 1 is full and argument 2 is zero
        // by default.
        second = argument2;
        Keep(second, ArgumentKind::Percentage, Percentage(0.0f));
        break;
    case kDecrement:
    case kIncrement:
    case kContinuousDecrement:
    case kContinuousIncrement:
    case kContinuousBounce:
        first = argument1;
        // The default step or motion amount is a tenth of the range.
        Keep(first, ArgumentKind::Percentage, Percentage(0.1f));
        break;
    default:
        break;
    }
    argument1 = first;
    argument2 = second;
}

void CActionTaskPlayback::SetIdentifier(const CArgument& value)
{
    std::string text;
    ETarget target = ETarget::All;
    std::uint32_t number = 0;
    if (value.GetKind() == ArgumentKind::Unsigned) {
        number = value.GetUnsigned();
        target = ETarget::Playback;
        // Playback numbers count from 0 and the text from 1: number 10 becomes "2.3", since 10 / 8
        // + 1 is 2 and 10 % 8 + 1 is 3.
        text = Text("%u.%u", number / kPositions + 1, number % kPositions + 1);
    } else if (value.GetKind() == ArgumentKind::String) {
        text = value.GetString();
        std::size_t at = 0;
        std::uint64_t bank = 0;
        std::uint64_t position = 0;
        const bool leading = ReadDigits(text, at, bank);
        std::size_t after = at + 1;
        // Position digits are required after the dot, so "2." and "2.x" fall through to the bank
        // form.
        if (leading && at < text.size() && text[at] == '.' && ReadDigits(text, after, position)) {
            target = ETarget::Playback;
            // The inverse of the numbering above: "2.3" gives (2 - 1) * 8 + (3 - 1) = 10.
            // Out-of-range parts are held, so "40.9" names bank 33, position 8, number 263, though
            // the stored text stays as typed.
            number = (HoldBank(bank) - 1) * kPositions + (HoldPosition(position) - 1);
        } else {
            std::size_t word = 4;
            const bool named = text.compare(0, 4, "bank") == 0 && ReadDigits(text, word, bank);
            if (leading || named) {
                target = ETarget::Bank;
                number = HoldBank(bank) - 1;
                // Bank spellings are stored in one form: "2", "bank2" and "2.x" all become "2.x",
                // with bank index 1 in m_number.
                text = Text("%u.x", number + 1);
            } else {
                text = "x.x";
            }
        }
    } else {
        // Other kinds leave the target and the stored text as they were.
        return;
    }
    m_target = target;
    m_number = number;
    const CArgument identifier = CArgument::CArgumentOfString(text);
    // The same text again marks nothing as modified and notifies nobody.
    if (CArgument::Equals(identifier, GetIdentifier()))
        return;
    StoreIdentifier(identifier);
    SetModified(true);
    NotifyTask(NOTIFY_IDENTIFIER);
}

std::vector<CPlayback*> CActionTaskPlayback::FindTargets(const CPlaybackManager& manager) const
{
    const std::int32_t kind = GetKind() == kButtonKind ? 1 : 0;
    std::vector<CPlayback*> targets;
    auto add = [&](std::uint64_t number) {
        // The manager takes a signed 32-bit number, so a larger one is dropped rather than cast to
        // a negative. Numbers are computed in 64 bits so that the multiplications below cannot
        // wrap first.
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            return;
        if (CPlayback* playback = manager.GetPlayback(kind, static_cast<std::int32_t>(number)))
            targets.push_back(playback);
    };
    switch (m_target) {
    case ETarget::Playback:
        add(m_number);
        break;
    case ETarget::Bank:
        // Bank index 1 covers numbers 8 to 15.
        for (std::uint32_t position = 0; position < kPositions; ++position)
            add(static_cast<std::uint64_t>(m_number) * kPositions + position);
        break;
    case ETarget::All: {
        // The bank count is read on each run, so banks added later are included. A negative count
        // is taken as none, since the unsigned cast would make it huge.
        const std::int32_t banks = std::max(manager.GetBankCount(kind), 0);
        for (std::uint64_t n = 0; n < static_cast<std::uint64_t>(banks) * kPositions; ++n)
            add(n);
        break;
    }
    }
    return targets;
}

void CActionTaskPlayback::Run(const CArgument& value, std::int32_t)
{
    const CActionLinks* links = Links();
    if (!links || !links->playbacks)
        return;
    // The list is complete before the first playback acts.
    for (CPlayback* playback : FindTargets(*links->playbacks))
        Apply(*playback, value);
}

void CActionTaskPlayback::Apply(CPlayback& playback, const CArgument& value) const
{
    const bool control = GetFunction() == TaskFunction::Control;
    switch (GetFeature()) {
    case kGoForward:
        playback.Go();
        break;
    case kGoBackward:
        playback.GoBack();
        break;
    case kRelease:
        playback.Release();
        break;
    case kSpeed:
    case kFxRate: {
        double rate = 0.0;
        if (control) {
            rate = Finite(value.GetDouble(), -1.0, 1.0);
            // A control whose range starts at 0 is stretched over both directions: 0 gives -1, 0.5
            // gives 0 and 1 gives 1. One with another minimum is taken as already running from -1
            // to 1.
            if (value.GetMinimum() == 0.0f)
                rate = 2.0 * std::clamp(rate, -1.0, 1.0) - 1.0;
        } else {
            rate = Finite(GetArgument1().GetDouble(), -1.0, 1.0);
        }
        const auto level = static_cast<float>(std::clamp(rate, -1.0, 1.0));
        if (GetFeature() == kSpeed)
            playback.SetSpeed(level);
        else
            playback.SetFxRate(level);
        break;
    }
    case kAttack: {
        const double attack = Finite((control ? value : GetArgument1()).GetDouble(), 0.0, 1.0);
        playback.SetAttack(static_cast<float>(std::clamp(attack, 0.0, 1.0)));
        break;
    }
    case kJump:
        ApplyJump(playback, value);
        break;
    case kIntensity:
        // A button task ignores intensity altogether.
        if (GetKind() == kFaderKind)
            ApplyIntensity(playback, value);
        break;
    default:
        break;
    }
}

void CActionTaskPlayback::ApplyJump(CPlayback& playback, const CArgument& value) const
{
    switch (GetFunction()) {
    case TaskFunction::Set: {
        // Argument 1 counts cues from 1, so 1 jumps to position 0, while 0 gives -1 and does
        // nothing.
        const std::int64_t position = WholeOf(GetArgument1()) - 1;
        if (position >= 0 && position <= std::numeric_limits<std::int32_t>::max())
            playback.JumpToCue(static_cast<std::int32_t>(position), false);
        break;
    }
    case TaskFunction::Control: {
        // Only a Float is read as fader travel. Other kinds give the position itself, counted from
        // 0, so 3 jumps to position 3 here but to position 2 under Set.
        if (value.GetKind() != ArgumentKind::Float) {
            const std::int64_t position = WholeOf(value);
            if (position >= 0)
                playback.JumpToCue(static_cast<std::int32_t>(position), false);
            break;
        }
        const CCuelist* cuelist = playback.GetCuelist();
        // An empty list has no last cue to hold to; the minimum below would come out as -1.
        if (!cuelist || cuelist->GetCount() == 0)
            break;
        // The whole fader's travel covers the list: 1.0 is the last cue, not
        // one past it.
        const double count = cuelist->GetCount();
        const double fraction = std::clamp(Finite(value.GetDouble(), 0.0, 1.0), 0.0, 1.0);
        // With 4 cues, 0.5 gives 2 and 1.0 gives 4, which is held to 3.
        const double position = std::min(std::trunc(fraction * count), count - 1.0);
        playback.JumpToCue(static_cast<std::int32_t>(position), false);
        break;
    }
    default:
        break;
    }
}

void CActionTaskPlayback::ApplyIntensity(CPlayback& playback, const CArgument& value) const
{
    const std::int32_t function = GetFunction();
    // Event values go through LevelOf, so numbers and texts are scaled or parsed; every other
    // function takes its level or step from argument 1.
    const double x = Finite(function == TaskFunction::Control ? LevelOf(value) : GetArgument1().GetDouble(), 0.0, 1.0);
    auto set = [&](double level) { playback.SetLevel(static_cast<float>(std::clamp(Finite(level, 0.0, 1.0), 0.0, 1.0))); };
    switch (function) {
    case TaskFunction::Toggle:
        // Narrowed to float, the type passed to SetLevel, so that a level set from this argument
        // can compare equal. Any other level goes to argument 1 first, and only the next run
        // switches to argument 2.
        if (playback.GetLevel() == static_cast<float>(x))
            set(Finite(GetArgument2().GetDouble(), 0.0, 1.0));
        else
            set(x);
        break;
    case kDecrement:
        set(playback.GetLevel() - x);
        break;
    // A step past the end stops there: 0.95 plus 0.1 is held to 1.0, and a decrement likewise
    // stops at 0.
    case kIncrement:
        set(playback.GetLevel() + x);
        break;
    case kContinuousDecrement:
        // The continuous functions only hand a motion to the playback; this task does not step the
        // level itself.
        playback.SetMotion(CPlayback::kMotionDown, static_cast<float>(x));
        break;
    case kContinuousIncrement:
        playback.SetMotion(CPlayback::kMotionUp, static_cast<float>(x));
        break;
    case kContinuousBounce:
        playback.SetMotion(CPlayback::kMotionBounce, static_cast<float>(x));
        break;
    case kStopContinuous:
        playback.SetMotion(CPlayback::kMotionNone, 0.0f);
        break;
    // Set and Control end here and write the level directly.
    default:
        set(x);
        break;
    }
}
