#pragma once
#include "engine/EnginePart.h"
#include "engine/commandline/CommandLineHost.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class CFixtureLookup;
class CFixtureSub;
class CGroupManager;
class CProgrammer;
class CProgrammerPanel;
class CSelectionFixture;

// The lines a command line shows, the newest first; shared with its mirror.
class CBaseCommandLine
{
public:
    const std::deque<std::string>& GetLines() const { return m_lines; }

protected:
    ~CBaseCommandLine() = default;
    std::deque<std::string> m_lines;
};

// One token of a typed line.
struct CCommandToken
{
    enum EKind : int32_t
    {
        Keyword = 0,
        At = 1,
        Thru = 2,
        Minus = 3,
        Plus = 4,
        Level = 5,
        Argument = 6,
        FixtureNumber = 7,
        Playback = 8,
        Group = 9,
        Palette = 10,
    };
    int32_t kind = Keyword;
    int32_t keyword = 0;
    int32_t value = 0;
    // false for a playback button "pb", true for a fader "pf".
    bool fader = false;
};

// The engine's text interpreter for quick selection and levels: typed text
// goes to the newest line, Enter executes it and opens a new line with the
// prompt. Object type CommandLine. Numbers saturate at the largest 32-bit
// value, and the newest line holds at most 256 bytes. Printed lines are
// history only: they are never executed.
//
// Engine thread only.
class CCommandLine : public CEnginePart, public CBaseCommandLine
{
public:
    static constexpr const char* kPrompt = "> ";
    static constexpr size_t kLineLimit = 7;
    static constexpr size_t kLineBytes = 256;
    static constexpr int32_t kPlaybacksPerBank = 8;

    // The banner is the first line.
    CCommandLine(CEnginePart* engine, CCommandLineHost host);

    // Any part may be null; its commands then do nothing.
    void Init(CSelectionFixture* selection, CProgrammer* programmer, CFixtureLookup* fixtures, CGroupManager* groups,
              CProgrammerPanel* panel);
    void Detach();

    void OnMacro(const CMacro& macro) override;

    void AddText(const std::string& text);
    void Enter();
    void Backspace();
    void Clear();
    // Adds a finished line and the prompt after it.
    void Print(const std::string& text);

    static std::vector<CCommandToken> Tokenize(const std::string& line);

private:
    void Execute(const std::string& line);
    void ExecuteKeyword(int32_t keyword, const std::vector<CCommandToken>& tokens);
    void PushLine(const std::string& text);
    void RaiseTrigger();
    void ReportCount();
    CFixtureSub* Named(int32_t number) const;
    void SwitchOff(int32_t button);

    CCommandLineHost m_host;
    CSelectionFixture* m_selection = nullptr;
    CProgrammer* m_programmer = nullptr;
    CFixtureLookup* m_fixtures = nullptr;
    CGroupManager* m_groups = nullptr;
    CProgrammerPanel* m_panel = nullptr;
};
