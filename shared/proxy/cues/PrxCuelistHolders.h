#pragma once
#include <string>
#include <vector>

class CMacro;

// Where the playbacks that hold a cuelist are found: the playback-manager
// proxy answers it from the cuelist labels its playback proxies mirror. The
// cue-manager proxy asks it when it writes the undo of a cuelist's removal,
// so that the cuelist comes back onto the same faders and buttons.
//
// User-interface thread only.
class CPrxCuelistHolders
{
public:
    virtual ~CPrxCuelistHolders() = default;

    // One macro per playback whose cuelist carries the label (compared
    // ignoring case), addressed to that playback (object type and indexes);
    // command and values are the caller's to fill.
    virtual std::vector<CMacro> HoldersOf(const std::string& label) const = 0;
};
