/*
 * Mirrors the engine's command lines and passes typed input on to the engine. In OnMacro a general
 * or list notification leads to a count request, the count answer to Resize, which asks for the
 * texts, and each text answer to an updated entry of m_lines. The typing methods only send through
 * the hub, so a typed key shows once the engine has answered.
 */
#include "proxy/commandline/PrxCommandLine.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Proxy.h"
#include "utils/argument/Argument.h"

CPrxCommandLine::CPrxCommandLine(CProxy* hub)
    : m_hub(hub)
{
}

std::string CPrxCommandLine::GetLine(uint32_t position) const
{
    return position < m_lines.size() ? m_lines[position] : std::string();
}

void CPrxCommandLine::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() != EObjectType::CommandLine)
        return;
    switch (macro.GetCommand()) {
    case ECommand::Notify: {
        const uint32_t notification = macro.GetValue().GetUnsigned();
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST)
            Send(ECommand::GetCount, nullptr);
        break;
    }
    case ECommand::GetCount:
        Resize(macro.GetValue().GetUnsigned());
        break;
    case ECommand::GetLabel: {
        const int32_t position = macro.GetIndex0();
        // The list may have shrunk between the request and this answer, so the position is checked
        // again.
        if (position < 0 || static_cast<size_t>(position) >= m_lines.size())
            break;
        std::string text = macro.GetValue().GetString();
        std::string& line = m_lines[static_cast<size_t>(position)];
        // Resize asks for every text again after each count, so an answer that changes nothing
        // must stay silent.
        if (line != text) {
            line = std::move(text);
            Notify(NOTIFY_LABEL);
        }
        break;
    }
    case ECommand::New:
        // The new line takes position 0 and moves the others back by one; with 8 lines held, the
        // oldest then falls off the end.
        m_lines.push_front(macro.GetValue().GetString());
        if (m_lines.size() > kLineLimit)
            m_lines.pop_back();
        Notify(NOTIFY_LIST);
        break;
    default:
        break;
    }
}

// Lines are dropped from the newest and added as the oldest; their texts
// come from the engine's answers.
void CPrxCommandLine::Resize(uint32_t count)
{
    const size_t before = m_lines.size();
    // With 5 lines and a count of 3, positions 0 and 1 go and the former position 2 becomes
    // position 0.
    while (m_lines.size() > count)
        m_lines.pop_front();
    while (m_lines.size() < count)
        m_lines.emplace_back();
    // Kept lines are asked for too, since they may now stand for other positions.
    CMacroBatch requests;
    for (size_t position = 0; position < m_lines.size(); ++position) {
        CMacro request(EObjectType::CommandLine, ECommand::GetLabel);
        request.SetIndex0(static_cast<int32_t>(position));
        requests.Add(request);
    }
    if (m_hub && requests.GetCount() > 0)
        m_hub->Send(requests);
    // Only a changed number of lines is told here; changed texts are told one by one as they
    // arrive.
    if (m_lines.size() != before)
        Notify(NOTIFY_LIST);
}

void CPrxCommandLine::Send(int32_t command, const std::string* text)
{
    if (!m_hub)
        return;
    CMacro macro(EObjectType::CommandLine, command);
    // Null means a command without a value, which is not the same as an empty text.
    if (text)
        macro.SetValue(CArgument::CArgumentOfString(*text));
    CMacroBatch batch;
    batch.Add(macro);
    m_hub->Send(batch);
}

void CPrxCommandLine::AddText(const std::string& text)
{
    Send(kAddText, &text);
}

void CPrxCommandLine::Enter()
{
    Send(kEnter, nullptr);
}

void CPrxCommandLine::Backspace()
{
    Send(kBackspace, nullptr);
}

bool CPrxCommandLine::IsCommandKey(char key)
{
    // Plain ranges, not the locale's character classes, so that only ASCII letters and digits
    // pass.
    if ((key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return true;
    switch (key) {
    case ' ':
    case '*':
    case '+':
    case '-':
    case '.':
    case '/':
    case '@':
        return true;
    default:
        return false;
    }
}

bool CPrxCommandLine::TypeKey(char key)
{
    if (!IsCommandKey(key))
        return false;
    AddText(std::string(1, key));
    return true;
}
