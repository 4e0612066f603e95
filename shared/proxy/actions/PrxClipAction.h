#pragma once
#include "proxy/actions/PrxClipActionTask.h"
#include "utils/actions/BaseActionTrigger.h"
#include "utils/colour/ColourRgba.h"

#include <cstdint>
#include <string>
#include <vector>

class CMacroBatch;
class CPrxAction;

// The clipboard's copy of a whole action: element type, label, colour,
// trigger and a copy of every task, by value. Pasting rebuilds the action in
// the engine with the macros an operator's edits would send; the trigger's
// specifier is kept here but never sent.
class CPrxClipAction
{
public:
    CPrxClipAction();
    CPrxClipAction(const CPrxClipAction& other) = default;
    CPrxClipAction& operator=(const CPrxClipAction& other) = default;

    void CopyFrom(const CPrxAction& action);

    // Fills the new, empty action at (actionlist position, action position).
    void AddPasteMacros(CMacroBatch& batch, std::int32_t actionlist, std::int32_t action) const;
    // Appends the task copies to the new, empty action of the cue at
    // (cuelist position, cue position).
    void AddCueTaskMacros(CMacroBatch& batch, std::int32_t cuelist, std::int32_t cue) const;

    std::int32_t GetType() const { return m_type; }
    const std::string& GetLabel() const { return m_label; }
    CColourRgba GetColour() const { return m_colour; }
    const std::vector<CPrxClipActionTask>& GetTasks() const { return m_tasks; }
    const CBaseActionTrigger& GetTrigger() const { return m_trigger; }

private:
    void AddTaskMacros(CMacroBatch& batch, std::int32_t actionType, std::int32_t taskType, std::int32_t index0,
                       std::int32_t index1) const;

    std::int32_t m_type;
    std::string m_label;
    CColourRgba m_colour;
    std::vector<CPrxClipActionTask> m_tasks;
    CBaseActionTrigger m_trigger;
};
