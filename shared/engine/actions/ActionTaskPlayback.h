#pragma once
#include "engine/actions/ActionTask.h"

#include <cstdint>
#include <string>
#include <vector>

class CPlayback;
class CPlaybackManager;

// Task kinds "Playback Fader" and "Playback Button": Go+, Go-, Release, Jump,
// Intensity (faders only), Speed, Attack and FxRate on the playbacks the
// identifier names, looked up among the fader or the button banks.
//
// The identifier is a text: "b.p" one playback (bank b from 1 to 33,
// position p from 1 to 8), "b.x", "b" or "bankb" the eight playbacks of
// bank b, anything else "x.x", every playback of the kind. An "Unsigned"
// n names playback number n and is kept as the text "n/8+1.n%8+1".
//
// Levels that are not numbers count as 0 and infinite ones as the end of
// their range, so no text from outside can push a playback past its limits.
class CActionTaskPlayback : public CActionTask
{
public:
    static constexpr std::int32_t kFaderKind = 11;
    static constexpr std::int32_t kButtonKind = 12;

    static constexpr std::int32_t kGoForward = 22;
    static constexpr std::int32_t kGoBackward = 23;
    static constexpr std::int32_t kRelease = 24;
    static constexpr std::int32_t kJump = 26;
    static constexpr std::int32_t kIntensity = 92;
    static constexpr std::int32_t kSpeed = 94;
    static constexpr std::int32_t kAttack = 95;
    static constexpr std::int32_t kFxRate = 104;

    static constexpr std::int32_t kDecrement = 11;
    static constexpr std::int32_t kIncrement = 12;
    static constexpr std::int32_t kContinuousDecrement = 13;
    static constexpr std::int32_t kContinuousIncrement = 14;
    static constexpr std::int32_t kContinuousBounce = 15;
    static constexpr std::int32_t kStopContinuous = 16;

    // What the identifier names: one playback, one bank or every playback.
    enum class ETarget : std::int32_t
    {
        Playback = 0,
        Bank = 1,
        All = 2,
    };
    static constexpr std::uint32_t kMaxBank = 33;

    CActionTaskPlayback(CAction* action, std::int32_t objectType, std::int32_t kind);

    void Run(const CArgument& value, std::int32_t depth) override;
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;
    // Replaces the base's: reads the grammar above and counts no controller use.
    void SetIdentifier(const CArgument& value) override;

    ETarget GetTarget() const { return m_target; }
    // The playback number in one-playback mode, the bank index in bank mode.
    std::uint32_t GetTargetNumber() const { return m_number; }

    // The playbacks the identifier names among the manager's banks of the
    // task's kind, in number order; missing ones are left out.
    std::vector<CPlayback*> FindTargets(const CPlaybackManager& manager) const;

    // A level as the event carries it: a "Float" its float, an "Unsigned"
    // n / 255, a "String" its text read as a number (0 when unreadable), a
    // "Bool" 1 or 0, any other kind its float.
    static double LevelOf(const CArgument& value);
    // Not a number gives 0; an infinite value gives low or high by its sign.
    static double Finite(double value, double low, double high);

private:
    void Apply(CPlayback& playback, const CArgument& value) const;
    void ApplyIntensity(CPlayback& playback, const CArgument& value) const;
    void ApplyJump(CPlayback& playback, const CArgument& value) const;

    ETarget m_target = ETarget::Playback;
    std::uint32_t m_number = 0;
};
