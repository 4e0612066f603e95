/*
 * Turns keypad keys into command line input. Presses arrive through OnMacro or directly at
 * SetPressed, which stores and announces the change and calls Release when the key is let go.
 * Without a command line, before Connect or after Disconnect, keys still hold and notify but type
 * nothing.
 */
#include "engine/dashboards/DashboardCommand.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/commandline/CommandLine.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"

namespace {

constexpr int32_t kCommandLit = 488;
constexpr int32_t kCommandPressed = 489;
constexpr int32_t kCommandPress = 490;
constexpr uint32_t kNotifyPressed = 700;

// The text each key types; keys that do something else have none.
const char* const kKeyTexts[CBaseDashboardCommand::kKeyCount] = {
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", nullptr, "ALL", "-", "+", "THRU", "FULL", "@", nullptr, ".",
};

} // namespace

CDashboardCommand::CDashboardCommand(CEngine* engine)
    : CEnginePart(engine, EObjectType::DashboardCommand)
    , m_engine(engine)
{
}

void CDashboardCommand::Connect()
{
    m_commandLine = m_engine ? m_engine->GetCommandLine() : nullptr;
}

void CDashboardCommand::Disconnect()
{
    m_commandLine = nullptr;
}

void CDashboardCommand::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() != EObjectType::DashboardCommand)
        return;
    const int32_t key = static_cast<int32_t>(macro.GetValue().GetUnsigned());
    CMacroBatch replies;
    switch (macro.GetCommand()) {
    case kCommandLit:
    case kCommandPressed: {
        CMacro answer = macro;
        answer.SetValue2(CArgument::CArgumentOfBool(macro.GetCommand() == kCommandLit ? IsLit(key) : IsPressed(key)));
        replies.Add(answer);
        break;
    }
    case kCommandPress:
        SetPressed(key, macro.GetValue2().GetBool());
        break;
    default:
        break;
    }
    if (replies.GetCount() > 0)
        SendBatch(replies);
}

// An unknown key or an unchanged state ends here, so a release counts only after a press, and
// Release can index the text table unchecked.
void CDashboardCommand::SetPressed(int32_t key, bool state)
{
    if (!IsKey(key) || IsPressed(key) == state)
        return;
    CBaseDashboardCommand::SetPressed(key, state);
    Emit(ECommand::Notify, CArgument::CArgumentOfUnsigned(kNotifyPressed + static_cast<uint32_t>(key)));
    if (!state)
        Release(key);
}

// Relies on SetPressed for a valid key.
void CDashboardCommand::Release(int32_t key)
{
    if (!m_commandLine)
        return;
    if (key == kBack) {
        m_commandLine->Backspace();
        return;
    }
    // Back and Enter have no text, hence the null test.
    if (const char* text = kKeyTexts[key])
        m_commandLine->AddText(text);
    // Full does both steps: key 15 adds "FULL" and then executes the line, so the text has to go
    // in first.
    if (key == kFull || key == kEnter)
        m_commandLine->Enter();
}
