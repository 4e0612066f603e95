#pragma once
#include "engine/actions/ActionCueOwner.h"

#include <cstdint>
#include <memory>
#include <string>

class CAction;
class CCue;
class CEngine;

// The cue as its action sees it: the cuelist's place and the cue's, which
// address the action's reports, and the labels its log line names.
class CCueActionOwner : public CActionCueOwner
{
public:
    explicit CCueActionOwner(const CCue& cue) : m_cue(cue) {}

    std::int32_t GetCueIndex() const override;
    std::string GetCueLabel() const override;
    std::int32_t GetCuelistIndex() const override;
    std::string GetCuelistLabel() const override;

private:
    const CCue& m_cue;
};

// The action of a new cue, with the cue as its parent part. It reaches the
// rest of the engine through the links of the engine's action manager, read
// at every use; without an engine or an action manager it has none, and its
// tasks do nothing when run. A cue that outlives the action manager forgets
// the links when the manager goes.
std::unique_ptr<CAction> MakeCueAction(CCue& cue, const CActionCueOwner& owner, CEngine* engine);
