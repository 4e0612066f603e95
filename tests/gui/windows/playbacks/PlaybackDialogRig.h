#pragma once
// The playback dialogs and the cuelist preview over the real engine thread:
// the program's cue manager, playback manager, cuelist and playback
// selections and options beside the fixtures of the main screen's engine,
// with the hub's mirrors. The show is built through the mirrors, as the
// operator builds it.
#include "../WindowRig.h"

#include "engine/cues/CueManagerSlot.h"
#include "engine/options/OptionsSlot.h"
#include "engine/playbacks/PlaybackManagerSlot.h"
#include "engine/selection/SelectionSlots.h"
#include "gui/Area2.h"
#include "proxy/cues/PrxCue.h"
#include "proxy/personality/PrxPersFixturePersonality.h"
#include "proxy/personality/PrxPersManager.h"
#include "proxy/personality/PrxPersReference.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/cues/PrxCueTarget.h"
#include "proxy/cues/PrxCuelist.h"
#include "proxy/playbacks/PrxPlayback.h"
#include "proxy/playbacks/PrxPlaybackBank.h"
#include "proxy/playbacks/PrxPlaybackManager.h"
#include "proxy/selection/PrxSelectionCuelist.h"
#include "proxy/selection/PrxSelectionPlayback.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace playback_dialog_test {

class PlaybackDialogRig : public windowrig_test::WindowRig<>
{
public:
    PlaybackDialogRig()
        : WindowRig(
              [](EPartSlot slot, CEngine& owner) {
                  switch (slot) {
                  case EPartSlot::CueManager: return MakeCueManagerSlot(owner);
                  case EPartSlot::PlaybackManager: return MakePlaybackManagerSlot(owner);
                  case EPartSlot::SelectionCuelist: return MakeSelectionCuelistSlot(owner);
                  case EPartSlot::SelectionPlayback: return MakeSelectionPlaybackSlot(owner);
                  case EPartSlot::Options: return MakeOptionsSlot(owner);
                  default: return CPartSlot{};
                  }
              },
              {EObjectType::CueManager, EObjectType::PlaybackManager, EObjectType::SelectionCuelist,
               EObjectType::SelectionPlayback})
        , cues(*hub.GetCueManager())
        , playbacks(*hub.GetPlaybackManager())
        , cuelistSelection(*hub.GetSelectionCuelist())
    {
        root.SetVisible(true);
        // The engine starts without banks, the mirror with one of each
        // kind: the engine makes two fader banks and a button bank, and
        // the mirror then follows its counts.
        for (int32_t kind : {0, 1, 0})
            playbacks.AddBank(kind);
        EXPECT_TRUE(Until([&] { return playbacks.GetBankCount(0) == 2 && playbacks.GetBankCount(1) == 1; }));
        Frames(5);
        hub.ClearHistory();
    }

    // Appends a cuelist of the label with the targets and count empty cues.
    CPrxCuelist* AddCuelist(const std::string& label, const std::vector<std::string>& targets, uint32_t count)
    {
        const int32_t position = cues.GetCount();
        cues.AddCuelist(position, label);
        if (!Until([&] { return cues.GetCount() == position + 1 && cues.GetCuelist(position)->GetLabel() == label; }))
            return nullptr;
        CPrxCuelist* cuelist = cues.GetCuelist(position);
        for (const std::string& target : targets)
            cuelist->AddTarget(target);
        for (uint32_t i = 0; i < count; ++i)
            cuelist->AddCue(false);
        if (!Until([&] {
                if (cuelist->GetCountTarget() != targets.size() || cuelist->GetCount() != count)
                    return false;
                for (uint32_t i = 0; i < targets.size(); ++i)
                    if (cuelist->GetTarget(i)->GetLabel() != targets[i])
                        return false;
                return true;
            }))
            return nullptr;
        return cuelist;
    }

    // Patches count fixtures of the personality text and waits until each
    // is bound to the library's mirrors (so that its class is known). The
    // manufacturer is loaded by a first patch that is taken away again.
    bool PatchBound(const std::string& text, int count)
    {
        CPrxFixtureManager& fixtures = *hub.GetFixtureManager();
        CPrxPersManager* library = hub.GetPersManager();
        CPrxPersReference probe;
        if (!probe.SetText(text, library, false)) {
            fixtures.AddFixtures(CPrxPersonalityName(text, false), 1, -1);
            if (!Until([&] {
                    CPrxPersReference reference;
                    return reference.SetText(text, library, false);
                }))
                return false;
            rig.RunFrames(20);
            fixtures.RemoveAll();
            if (!Until([&] { return fixtures.GetCount(false) == 0; }))
                return false;
        }
        fixtures.AddFixtures(CPrxPersonalityName(text, false), count, -1);
        return Until([&] {
            if (fixtures.GetCount(false) != count)
                return false;
            for (int i = 0; i < count; ++i) {
                CPrxFixture* fixture = fixtures.GetFixture(i, false);
                const auto* bound = dynamic_cast<const CPrxPersFixturePersonality*>(fixture->PeekPersonality());
                if (fixture->GetLabel().empty() || !bound || !bound->GetReference().GetModel())
                    return false;
            }
            return true;
        });
    }

    CPrxPlayback* Playback(int32_t kind, int32_t bank, int32_t position) const
    {
        return playbacks.GetPlayback(kind, bank, position);
    }

    // Assigns and waits until the mirror names the cuelist.
    bool Assign(CPrxPlayback* playback, CPrxCuelist* cuelist)
    {
        playback->AssignCuelist(cuelist);
        const std::string label = cuelist ? cuelist->GetLabel() : std::string();
        return Until([&] { return playback->GetLabel() == label; });
    }

    // The cuelists of the selection mirror, by label.
    std::string Selected() const
    {
        std::string text;
        for (size_t i = 0; i < cuelistSelection.GetCount(); ++i) {
            CPrxCuelist* cuelist = cuelistSelection.GetItem(i);
            text += (text.empty() ? "" : " ") + (cuelist ? cuelist->GetLabel() : std::string("?"));
        }
        return text;
    }

    CPrxCueManager& cues;
    CPrxPlaybackManager& playbacks;
    CPrxSelectionCuelist& cuelistSelection;
};

} // namespace playback_dialog_test
