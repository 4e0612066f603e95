#pragma once
#include <string>

class CArea2;
class CAreaButton;

// The bank paging buttons both playback strips share.
namespace pagebuttons {

// A 40 x 40 "button" with the skin image of the name ("up", "down") at
// scale 32 as its icon, added to the parent.
CAreaButton* Make(CArea2* parent, const std::string& imageName);

} // namespace pagebuttons
