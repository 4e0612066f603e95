#pragma once
#include <string>

class CPrxCuelist;

// What the playback proxies need of the cue-manager proxy: the cuelist
// proxy a playback's label names and the label of a cuelist proxy. The
// cue-manager proxy implements it; the hub's maker of the playback-manager
// proxy, built after it, hands it over (CPrxPlaybackManager::SetCuelistLookup).
class CPrxCuelistLookup
{
public:
    virtual ~CPrxCuelistLookup() = default;
    // The first cuelist proxy in list order whose label has the text's
    // length and equal characters after upper-casing; null when none.
    virtual CPrxCuelist* FindCuelist(const std::string& label) const = 0;
    // Empty for null.
    virtual std::string LabelOfCuelist(const CPrxCuelist* cuelist) const = 0;
};
