/*
 * Copies a whole cuelist by value and writes it out as forward macros for a new one. FromCuelist
 * lets each cue copy itself and keeps only the labels of the targets. AddMacros writes settings,
 * targets and cues in that order, because a cue's stream contents are addressed by target position
 * and need the targets in place.
 */
#include "proxy/cues/PrxClipCuelist.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/cues/PrxCue.h"
#include "proxy/cues/PrxCueTarget.h"
#include "proxy/cues/PrxCuelist.h"

void CPrxClipCuelist::FromCuelist(const CPrxCuelist& cuelist)
{
    m_cues.clear();
    for (uint32_t i = 0; i < cuelist.GetCount(); ++i) {
        CPrxClipCue cue;
        cue.FromCue(*cuelist.GetCue(i));
        m_cues.push_back(cue);
    }
    m_targetLabels.clear();
    for (uint32_t i = 0; i < cuelist.GetCountTarget(); ++i)
        m_targetLabels.push_back(cuelist.GetTarget(i)->GetLabel());
    m_label = cuelist.GetLabel();
    m_repeat = cuelist.GetRepeat();
    m_precedence = cuelist.GetPrecedence();
    m_chase = cuelist.GetChase();
    m_releaseTime = cuelist.GetReleaseTime();
    m_tempoDivider = cuelist.GetTempoDivider();
}

CPrxClipCue CPrxClipCuelist::GetCue(uint32_t index) const
{
    return index < m_cues.size() ? m_cues[index] : CPrxClipCue();
}

void CPrxClipCuelist::AddMacros(CMacroBatch& batch, int32_t cuelist) const
{
    CMacro macro(EObjectType::CueList, ECommand::CommandUnset);
    macro.SetIndex0(cuelist);
    auto add = [&](int32_t command, const CArgument& value) {
        macro.SetCommand(command);
        macro.SetValue(value);
        batch.Add(macro);
    };
    add(ECommand::ccSetReleaseTime, CArgument::CArgumentOfTime(m_releaseTime));
    add(ECommand::ccSetRepeat, CArgument::CArgumentOfUnsigned(m_repeat));
    add(ECommand::ccSetPrecedence, CArgument::CArgumentOfUnsigned(m_precedence));
    add(ECommand::ccSetChase, CArgument::CArgumentOfBool(m_chase));
    add(ECommand::ccSetTempoDivider, CArgument::CArgumentOfTempoDivider(m_tempoDivider));
    // The copied order is kept, so preview i of each cue meets the target it was taken from.
    for (const std::string& label : m_targetLabels)
        add(ECommand::AddTarget, CArgument::CArgumentOfString(label));
    for (size_t i = 0; i < m_cues.size(); ++i) {
        // Each cue is added before its contents. The address i is right only when the cuelist
        // began empty: the first add makes cue 0, the second cue 1.
        add(ECommand::Add, CArgument::CArgumentOfBool(false));
        m_cues[i].AddMacros(batch, cuelist, static_cast<int32_t>(i));
    }
}
