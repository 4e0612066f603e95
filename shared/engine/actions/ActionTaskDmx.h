#pragma once
#include "engine/actions/ActionTask.h"

#include <cstdint>
#include <memory>
#include <string>

class CFixtureAddress;
class TiXmlElement;

// Task kind "DMX": sets one channel of a universe, the address argument 1
// holds. "Set Value" writes the level at once; "Bump" writes it and takes
// the channel back to 0 a second later, a new bump restarting the second.
// The bump's second runs through the action manager's timers, so a bump in
// a cue's action ends as surely as one in a list's.
//
// An address of the file that does not read as one is refused: the task then
// does nothing at all (it never falls back to another channel), is written
// back with the argument as it was read, and takes up its work once it is
// given an address. Only a whole "universe:channel" of a channel that exists
// in a universe reads: a number that would wrap onto another channel, an
// argument of another kind and a missing one are refused.
class CActionTaskDmx : public CActionTask
{
public:
    static constexpr std::int32_t kKind = 1;
    static constexpr std::int32_t kFeatureSetValue = 62;
    static constexpr std::int32_t kFeatureBump = 63;
    static constexpr double kBumpSeconds = 1.0;

    CActionTaskDmx(CAction* action, std::int32_t objectType);
    // Leaves the manager's timers; the channel keeps its level.
    ~CActionTaskDmx() override;

    void Run(const CArgument& value, std::int32_t depth) override;
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;
    void SetArgument1(const CArgument& value) override;
    void ReadXml(const TiXmlElement& element, std::uint32_t defaultIdentifier) override;
    void WriteXml(TiXmlElement& element) override;
    bool ReadArgumentXml(int index, const TiXmlElement& element, CArgument& argument) override;
    // Whether the address of the file was refused, and its text.
    bool IsAddressRefused() const { return m_refused != nullptr; }
    std::string GetRefusedAddress() const;
    bool TickTimer(double seconds) override;

    // Reads "universe:channel" or "universe.channel", each a decimal number
    // with an optional sign, the universe 1 to 256 and the channel 1 to 512.
    // A text of one piece or of more than two, or a number the address's 8
    // and 16 bits would wrap onto another channel ("257:1", "1:65537", "0:1"),
    // does not read: false, the address unchanged.
    static bool ReadAddressText(const std::string& text, CFixtureAddress& address);
    // The level a number stands for: 0..255, NaN and negatives giving 0.
    static std::uint8_t Level(double number);
    double GetBumpTimer() const { return m_bump; }

private:
    // Logs the refusal and keeps the argument (null: none was given) for the file.
    void Refuse(const TiXmlElement* argument);
    void Write(std::uint8_t level) const;
    // The present level of the channel; 0 without it.
    std::uint8_t Read() const;

    double m_bump = 0.0;
    // The refused argument element as read; null while the address is taken.
    std::unique_ptr<TiXmlElement> m_refused;
    bool m_addressRead = false;
};
