#pragma once

class CMacro;
class CPersRange;

// What a range needs of the wheel or slot that holds it. The owner knows
// where the range sits: it writes its own address path into a macro of the
// range followed by the range's position in its list of ranges; it passes a
// modified mark up to its personality; and it refreshes what it keeps about
// the channels its ranges use when a range moves to another channel.
class CPersRangeOwner
{
public:
    virtual ~CPersRangeOwner() = default;

    // Fills the indexes of the macro: the owner's path, then the position of
    // the range in the owner's list of ranges.
    virtual void FillRangeAddress(const CPersRange& range, CMacro& macro) const = 0;
    // A range became modified: the owner marks itself modified, which goes
    // on up to the personality.
    virtual void OnRangeModified(const CPersRange& range) = 0;
    // A range's offset changed.
    virtual void OnRangeChannelChanged(const CPersRange& range) = 0;
};
