#pragma once
#include "gui/Area2.h"
#include "utils/image/QuorvixImage.h"

#include <map>
#include <string>

// One seven-segment character drawn from the skin images "segment..." at
// the area's size; each character's scaled image is kept until the next
// layout. Pointer moves pass on to the parent, so drags reach the display
// holding the digit.
class CDigit : public CArea2
{
public:
    explicit CDigit(CArea2* parent);

    void SetCharacter(char character);
    char GetCharacter() const { return m_character; }
    // "segment" + "_off" for a blank, "_colon" for ':', "_am" for 'a', "_pm"
    // for 'p', else the character itself.
    static std::string GetImageName(char character);
    std::size_t GetCacheSize() const { return m_cache.size(); }

    void OnPointerMove(const CPoint& point) override { ForwardPointerMoveToParent(point); }
    void Layout() override { m_cache.clear(); }
    void Draw(CBaseImage& view) override;

private:
    std::map<char, CQuorvixImage> m_cache;
    char m_character = '-';
};
