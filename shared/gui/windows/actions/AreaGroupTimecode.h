#pragma once
#include "gui/widgets/AreaGroup.h"
#include "utils/time/Timecode.h"

#include <array>
#include <string>

class CDigit;

// "Current Timecode": the timecode as "HH:MM:SS:FF" in seven-segment
// digits, centred, as large as the group's content allows.
class CAreaGroupTimecode : public CAreaGroup
{
public:
    static constexpr std::size_t kCharacters = 11;

    explicit CAreaGroupTimecode(CArea2* parent);

    void SetTimecode(const CTimecode& timecode);
    // What the digits show.
    const std::string& GetText() const { return m_text; }
    CDigit* GetDigit(std::size_t index) const { return m_digits[index]; }
    void Layout() override;

private:
    std::array<CDigit*, kCharacters> m_digits{};
    std::string m_text;
};
