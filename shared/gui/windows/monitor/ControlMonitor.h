#pragma once
#include "gui/Area2.h"

#include <cstdint>
#include <string>

// One cell of a channel monitor: the channel number over its level, the
// number lit while the level has just changed and a level of 0 fading from
// full green to dark green as its highlight falls. The cell holds a copy of
// its channel's record and redraws only when the record changes.
//
// User-interface thread only.
class CControlMonitor : public CArea2
{
public:
    // What a channel group keeps per channel. Two records are equal when
    // level, highlight and channel index are; the source takes no part.
    struct SRecord
    {
        std::uint8_t level = 0;
        // 255 right after a change, falling to 0.
        std::uint8_t highlight = 0;
        std::uint32_t channel = 0;
        std::int32_t source = -1;

        bool operator==(const SRecord& other) const
        {
            return level == other.level && highlight == other.highlight && channel == other.channel;
        }
    };

    CControlMonitor(CArea2* parent, std::uint32_t channel);

    // Replaces the copy and marks the cell dirty when the record differs.
    void SetRecord(const SRecord& record);
    const SRecord& GetRecord() const { return m_record; }

    // The colours the two texts are drawn in for a record.
    static CColourRgba NumberColour(const SRecord& record);
    static CColourRgba LevelColour(const SRecord& record);

    void Layout() override;
    void Draw(CBaseImage& view) override;

private:
    // Draws the text's coverage, rendered once in white for all cells, in
    // the colour of the moment: a fading cell renders no text at each step.
    void DrawTinted(CBaseImage& view, const std::string& text, const CColourRgba& colour, const CPoint& anchor);

    SRecord m_record;
    CQuorvixImage m_tinted;
};
