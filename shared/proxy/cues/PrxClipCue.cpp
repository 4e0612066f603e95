/*
 * Takes a cue's fields, streams and action by value and writes them out again as forward macros
 * for another cue. FromCue reads each stream as a preview, which works whether the cue has stream
 * proxies or plain records at that moment. The short AddMacros builds the list 0, 1, 2, ... of
 * stream positions and hands it to the long one, which does the writing.
 */
#include "proxy/cues/PrxClipCue.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/cues/PrxCue.h"
#include "proxy/cues/PrxCueStream.h"

namespace {

// The cue's set-link command.
constexpr int32_t kSetLink = 229;

} // namespace

void CPrxClipCue::FromCue(const CPrxCue& cue)
{
    // Starting from an empty list lets one copy be filled again without mixing two cues.
    m_previews.clear();
    for (uint32_t i = 0; i < cue.CountStreams(); ++i)
        m_previews.push_back(cue.PreviewOfStream(i));
    // A fresh action first, so that nothing of an earlier cue's action stays in a reused copy.
    m_action = CPrxClipAction();
    if (cue.GetAction() != nullptr)
        m_action.CopyFrom(*cue.GetAction());
    m_condition = cue.GetCondition();
    m_wait = cue.GetWait();
    m_delay = cue.GetDelay();
    m_fadeIn = cue.GetFadeIn();
    m_fadeOut = cue.GetFadeOut();
    m_label = cue.GetLabel();
    m_link = cue.GetLink();
}

CStreamPreview CPrxClipCue::GetPreview(uint32_t index) const
{
    return index < m_previews.size() ? m_previews[index] : CStreamPreview();
}

void CPrxClipCue::AddMacros(CMacroBatch& batch, int32_t cuelist, int32_t cue) const
{
    std::vector<int32_t> streams;
    for (size_t i = 0; i < m_previews.size(); ++i)
        streams.push_back(static_cast<int32_t>(i));
    AddMacros(batch, cuelist, cue, streams);
}

void CPrxClipCue::AddMacros(CMacroBatch& batch, int32_t cuelist, int32_t cue, const std::vector<int32_t>& streams) const
{
    CMacro macro(EObjectType::Cue, ECommand::CommandUnset);
    macro.SetIndex0(cuelist);
    macro.SetIndex1(cue);
    auto add = [&](int32_t command, const CArgument& value) {
        macro.SetCommand(command);
        macro.SetValue(value);
        batch.Add(macro);
    };
    add(ECommand::SetCondition, CArgument::CArgumentOfCueCondition(m_condition));
    add(ECommand::SetWait, CArgument::CArgumentOfTime(m_wait));
    add(ECommand::SetDelay, CArgument::CArgumentOfTime(m_delay));
    add(ECommand::SetFadeIn, CArgument::CArgumentOfTime(m_fadeIn));
    add(ECommand::SetFadeOut, CArgument::CArgumentOfTime(m_fadeOut));
    add(kSetLink, CArgument::CArgumentOfCueNumber(m_link));
    add(ECommand::SetLabel, CArgument::CArgumentOfString(m_label));
    m_action.AddCueTaskMacros(batch, cuelist, cue);
    for (size_t i = 0; i < m_previews.size(); ++i) {
        // A preview beyond the end of the list goes to its own position: with streams {1, 0} and
        // three previews, they go to 1, 0 and 2.
        const int32_t stream = i < streams.size() ? streams[i] : static_cast<int32_t>(i);
        m_previews[i].AddMacros(batch, cuelist, cue, stream);
    }
}
