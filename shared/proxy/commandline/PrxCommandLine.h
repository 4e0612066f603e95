#pragma once
#include "engine/commandline/CommandLine.h"
#include "proxy/Subject.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CMacro;
class CProxy;

// The user interface's mirror of the engine's command line: the recent lines,
// the newest first, and the way typed keys reach the engine. It keeps one
// line more than the engine, so its oldest line may be one the engine has
// already dropped. Typing changes nothing here directly: the engine reports
// the new text of its newest line, and every line it opens.
//
// Observers hear NOTIFY_LIST when lines come or go and NOTIFY_LABEL when a
// line's text changed.
//
// User-interface thread only.
class CPrxCommandLine : public CSubject, public CBaseCommandLine
{
public:
    static constexpr size_t kLineLimit = 8;
    static constexpr int32_t kAddText = 207;
    static constexpr int32_t kEnter = 208;
    static constexpr int32_t kBackspace = 211;

    explicit CPrxCommandLine(CProxy* hub);

    // Macros of object type CommandLine.
    void OnMacro(const CMacro& macro);

    uint32_t GetCount() const { return static_cast<uint32_t>(m_lines.size()); }
    // Empty past the list.
    std::string GetLine(uint32_t position) const;

    // Each is one command to the engine, never an undo step.
    void AddText(const std::string& text);
    void Enter();
    void Backspace();

    // Whether the main area sends the character as typed text: letters,
    // digits, the blank and * + - . / @.
    static bool IsCommandKey(char key);
    // A command key goes as text; anything else is left to the caller.
    bool TypeKey(char key);

private:
    void Resize(uint32_t count);
    void Send(int32_t command, const std::string* text);

    CProxy* m_hub;
};
