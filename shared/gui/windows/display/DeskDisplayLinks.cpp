/*
 * Looks up the recorder, the playback manager and the cue manager through the hub on each call and
 * caches none of them. Any link that is absent gives null, or -1 for the recording index. A rename
 * request is resolved from bank to playback to cuelist, and a dialog is made only once its target
 * is found.
 */
#include "gui/windows/display/DeskDisplayLinks.h"

#include "gui/dialogs/DialogRename.h"
#include "gui/windows/dumper/DialogDump.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/cues/PrxCuelist.h"
#include "proxy/dumper/PrxDumper.h"
#include "proxy/playbacks/PrxPlayback.h"
#include "proxy/playbacks/PrxPlaybackBank.h"
#include "proxy/playbacks/PrxPlaybackManager.h"

CSubject* CDeskDisplayLinks::GetRecorder() const
{
    return m_hub ? m_hub->GetDumper() : nullptr;
}

std::int32_t CDeskDisplayLinks::GetRecorderIndex() const
{
    const CPrxDumper* dumper = m_hub ? m_hub->GetDumper() : nullptr;
    return dumper ? dumper->GetRecording() : -1;
}

CArea2* CDeskDisplayLinks::MakeRecordingDialog(CArea2* parent)
{
    return m_hub && m_hub->GetDumper() ? new CDialogDump(parent, m_hub) : nullptr;
}

CArea2* CDeskDisplayLinks::MakeRenameDialog(CArea2* parent, const std::string& target, std::int32_t bank,
                                            std::int32_t item)
{
    CPrxPlaybackManager* playbacks = m_hub ? m_hub->GetPlaybackManager() : nullptr;
    if (!playbacks)
        return nullptr;
    // Bank 3 becomes kind 0, index 2, and bank -1 becomes kind 1, index 0. Bank 0 gives index -1,
    // which is refused before GetBank is asked.
    const std::int32_t kind = bank >= 1 ? 0 : 1;
    const std::int32_t index = bank >= 1 ? bank - 1 : -bank - 1;
    CPrxPlaybackBank* shown = index >= 0 ? playbacks->GetBank(kind, index) : nullptr;
    if (!shown)
        return nullptr;
    if (target == "bank") {
        auto* dialog = new CDialogRename(parent, playbacks);
        dialog->SetBank(shown);
        return dialog;
    }
    if (target != "playback")
        return nullptr;
    CPrxPlayback* playback = shown->GetPlayback(item);
    // A playback with an empty label counts as having nothing to rename, so the request yields
    // null.
    CPrxCuelist* cuelist = playback && !playback->GetLabel().empty() ? playback->GetCuelist() : nullptr;
    CPrxCueManager* cues = m_hub->GetCueManager();
    if (!cuelist || !cues)
        return nullptr;
    auto* dialog = new CDialogRename(parent, cues);
    dialog->SetCuelist(cuelist);
    return dialog;
}
