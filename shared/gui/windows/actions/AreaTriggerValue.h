#pragma once
#include "gui/widgets/AreaGroup.h"
#include "utils/argument/Argument.h"

#include <cstdint>
#include <string>

class CAreaButton;
class CAreaButtonSoft;
class CAreaLabel;

// The "Trigger" group of the action editor: the trigger's value as the
// operator reads it (by the value's kind and the actionlist's source), red
// while the engine cannot use it, with "Change" and the toggle "Learn"
// below. It holds copies of what the editor hands it; a press records which
// button it was ("change" or "learn") and tells the editor.
//
// User-interface thread only.
class CAreaTriggerValue : public CAreaGroup
{
public:
    using Callback = void (*)(void* owner, CAreaTriggerValue* group);

    explicit CAreaTriggerValue(CArea2* parent);

    void SetCallback(void* owner, Callback function)
    {
        m_owner = owner;
        m_callback = function;
    }
    void SetSourceKind(std::int32_t source);
    void SetValue(const CArgument& value);
    // Each refreshes only when the value differs.
    void SetTriggerType(std::int32_t type);
    void SetValid(bool valid);
    void SetLearning(bool learning);
    // "change" or "learn": the last button pressed.
    const std::string& GetCommand() const { return m_command; }

    CAreaLabel* GetLabel() const { return m_label; }
    CAreaButtonSoft* GetChangeButton() const { return m_change; }
    CAreaButtonSoft* GetLearnButton() const { return m_learn; }

    // The text the label shows for the value from an actionlist of the
    // source, and whether "Change" can edit it.
    static std::string Text(std::int32_t source, const CArgument& value, bool& editable);

    void Layout() override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    void Refresh();

    CArgument m_value;
    std::int32_t m_source = 30;
    std::int32_t m_type = 113;
    bool m_valid = true;
    std::string m_command;
    CAreaLabel* m_label = nullptr;
    CAreaButtonSoft* m_change = nullptr;
    CAreaButtonSoft* m_learn = nullptr;
    void* m_owner = nullptr;
    Callback m_callback = nullptr;
};
