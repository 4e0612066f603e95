/*
 * Keeps the command line's text lines, newest at the front, and runs the newest one when Enter
 * arrives. Typed text reaches AddText through OnMacro; Enter passes the line to Execute, which has
 * Tokenize split it and then either runs its first keyword or changes the selection and sets a
 * level. Effects go to the parts given to Init and to the host's callbacks, each tested before
 * use. PushLine neither trims the list nor reports its length, so its callers do both.
 */
#include "engine/commandline/CommandLine.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/groups/GroupManager.h"
#include "engine/programmer/Programmer.h"
#include "engine/programmer/ProgrammerPanel.h"
#include "engine/selection/FixtureLookup.h"
#include "engine/selection/SelectionFixture.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr int32_t kAddText = 207;
constexpr int32_t kEnter = 208;
constexpr int32_t kBackspace = 211;
constexpr int32_t kDimmer = 3;

// In the order they are tried; the number of a keyword is its position.
const char* const kKeywords[] = {"next", "previous", "none", "clear", "version",
                                 "quit", "dump",     "swap", "odd",   "even"};
// Must keep the order of kKeywords: Tokenize stores a position in that array and ExecuteKeyword
// switches on these names, so "dump" at position 6 has to be KeywordDump.
enum EKeyword : int32_t
{
    KeywordNext,
    KeywordPrevious,
    KeywordNone,
    KeywordClear,
    KeywordVersion,
    KeywordQuit,
    KeywordDump,
    KeywordSwap,
    KeywordOdd,
    KeywordEven,
};

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only the text is lowered, so the word must be given in lower case. It compares a prefix, not a
// whole word: "NEXT5" starts with "next".
bool StartsWith(const std::string& text, const char* word)
{
    size_t i = 0;
    for (; word[i]; ++i)
        if (i >= text.size() || Lower(text[i]) != word[i])
            return false;
    return true;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads the digits at the front of the text, saturating at the largest
// 32-bit value; the count of digits goes to `length`.
int64_t ReadNumber(const std::string& text, size_t from, size_t& length)
{
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    int64_t value = 0;
    size_t i = from;
    while (i < text.size() && IsDigit(text[i])) {
        // Clamping at each digit keeps the next product well inside 64 bits however long the
        // number is, while the loop still counts the digits so that the caller can drop them all.
        value = std::min<int64_t>(kMax, value * 10 + (text[i] - '0'));
        ++i;
    }
    length = i - from;
    return value;
}

int32_t Saturate(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max()));
}

// A playback word without its "pb" or "pf": bank "." position, or a plain
// number; false when it reads as neither.
bool ReadPlayback(const std::string& word, int32_t& value)
{
    size_t length = 0;
    const int64_t first = ReadNumber(word, 0, length);
    if (length == 0)
        return false;
    size_t at = length;
    if (at < word.size() && word[at] == '.') {
        ++at;
        bool negative = false;
        if (at < word.size() && (word[at] == '-' || word[at] == '+')) {
            negative = word[at] == '-';
            ++at;
        }
        size_t digits = 0;
        const int64_t second = ReadNumber(word, at, digits);
        if (digits > 0) {
            // Bank and position are typed from 1 and the result counts from 0: "2.3" gives one
            // full bank plus 2. The sum is made in 64 bits and clamped only at the end.
            value = Saturate((first - 1) * CCommandLine::kPlaybacksPerBank + (negative ? -second : second) - 1);
            return true;
        }
    }
    // Reached by a plain number, "7" giving 6, and by a bank with no digits after its dot, so "2."
    // reads like "2" and gives 1.
    value = Saturate(first - 1);
    return true;
}

} // namespace

CCommandLine::CCommandLine(CEnginePart* engine, CCommandLineHost host)
    : CEnginePart(engine, EObjectType::CommandLine), m_host(std::move(host))
{
    // No line exists yet, so AddText creates one and reports a count of 1; the report at the end
    // of the constructor then gives 2.
    AddText(m_host.editionName + " v" + FormatVersionText(m_host.version));
    // The banner is a line of its own: what the operator types first goes
    // to a fresh prompt, also when no show is loaded after it.
    PushLine(kPrompt);
    ReportCount();
}

void CCommandLine::Init(CSelectionFixture* selection, CProgrammer* programmer, CFixtureLookup* fixtures,
                        CGroupManager* groups, CProgrammerPanel* panel)
{
    m_selection = selection;
    m_programmer = programmer;
    m_fixtures = fixtures;
    m_groups = groups;
    m_panel = panel;
}

// Cuts the links to other parts and the host's callbacks. Macros may still arrive afterwards:
// lines can be typed and entered, and "version" still answers, because the name and version stay.
void CCommandLine::Detach()
{
    Init(nullptr, nullptr, nullptr, nullptr, nullptr);
    m_host.raiseTrigger = nullptr;
    m_host.quit = nullptr;
    m_host.swapPlaybacks = nullptr;
    m_host.swapPalettes = nullptr;
    m_host.dumpPlayback = nullptr;
    m_host.dumpCue = nullptr;
}

void CCommandLine::OnMacro(const CMacro& macro)
{
    switch (macro.GetCommand()) {
    case ECommand::GetCount:
    case ECommand::GetLabel: {
        if (macro.GetCommand() == ECommand::GetCount) {
            Reply(macro, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_lines.size())));
            break;
        }
        // Index 0 is the newest line. An index outside the list gets no reply at all.
        const int32_t line = macro.GetIndex0();
        if (line < 0 || static_cast<size_t>(line) >= m_lines.size())
            return;
        Reply(macro, CArgument::CArgumentOfString(m_lines[static_cast<size_t>(line)]));
        break;
    }
    case ECommand::Clear:
        Clear();
        break;
    case kAddText:
        AddText(macro.GetValue().GetString());
        break;
    case kEnter:
        Enter();
        break;
    case kBackspace:
        Backspace();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Lines

void CCommandLine::ReportCount()
{
    Emit(ECommand::GetCount, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_lines.size())));
}

void CCommandLine::PushLine(const std::string& text)
{
    // Text beyond kLineBytes is cut off, and the macro carries the line as stored, not as given.
    m_lines.push_front(text.substr(0, kLineBytes));
    Emit(ECommand::New, CArgument::CArgumentOfString(m_lines.front()));
}

void CCommandLine::RaiseTrigger()
{
    if (m_host.raiseTrigger)
        m_host.raiseTrigger(m_lines.empty() ? std::string() : m_lines.front());
}

void CCommandLine::AddText(const std::string& text)
{
    // After Clear there is no line to extend. The one made here starts without a prompt, which
    // Tokenize accepts.
    if (m_lines.empty()) {
        m_lines.emplace_front();
        ReportCount();
    }
    std::string& newest = m_lines.front();
    // Only what fits is appended: with room for 2 bytes, "abcd" adds "ab". The label and the
    // trigger go out even when nothing fitted.
    if (newest.size() < kLineBytes)
        newest.append(text, 0, kLineBytes - newest.size());
    EmitIndexed(0, ECommand::GetLabel, CArgument::CArgumentOfString(newest));
    RaiseTrigger();
}

void CCommandLine::Backspace()
{
    // A line that equals the prompt is left alone, so the prompt cannot be erased. A line begun
    // after Clear has none and can be shortened to nothing.
    if (m_lines.empty() || m_lines.front() == kPrompt)
        return;
    if (!m_lines.front().empty())
        m_lines.front().pop_back();
    EmitIndexed(0, ECommand::GetLabel, CArgument::CArgumentOfString(m_lines.front()));
    RaiseTrigger();
}

void CCommandLine::Clear()
{
    m_lines.clear();
    ReportCount();
    RaiseTrigger();
}

void CCommandLine::Enter()
{
    // Taken before the command runs, since "version" and "quit" push lines of their own. At the
    // limit, new lines push out old ones, the length stays the same and no count is reported.
    const size_t count = m_lines.size();
    SwitchOff(CProgrammerPanel::kDump);
    // Execute splits the line into tokens before any keyword pushes a line, so it no longer reads
    // this reference when the list changes.
    if (!m_lines.empty() && !m_lines.front().empty())
        Execute(m_lines.front());
    PushLine(kPrompt);
    while (m_lines.size() > kLineLimit)
        m_lines.pop_back();
    if (m_lines.size() != count)
        ReportCount();
    RaiseTrigger();
}

void CCommandLine::Print(const std::string& text)
{
    // The text and a new prompt go in front of whatever was being typed; that line stays in the
    // list as an older one and is not run.
    const size_t count = m_lines.size();
    PushLine(text);
    PushLine(kPrompt);
    while (m_lines.size() > kLineLimit)
        m_lines.pop_back();
    if (m_lines.size() != count)
        ReportCount();
    RaiseTrigger();
}

void CCommandLine::SwitchOff(int32_t button)
{
    if (m_panel)
        m_panel->SetButton(button, false);
}

// ---------------------------------------------------------------------------
// Tokens

std::vector<CCommandToken> CCommandLine::Tokenize(const std::string& line)
{
    // Each pass tries the token kinds in a fixed order at the front of the remaining text and
    // removes what it recognises. "1 thru 4 @ 50" becomes FixtureNumber 1, Thru, FixtureNumber 4,
    // At, Level 50.
    std::vector<CCommandToken> tokens;
    std::string rest = line;
    auto dropFront = [&rest](size_t count) { rest.erase(0, std::min(count, rest.size())); };
    auto dropBlanks = [&rest] {
        size_t blanks = 0;
        while (blanks < rest.size() && rest[blanks] == ' ')
            ++blanks;
        rest.erase(0, blanks);
    };
    {
        size_t prompts = 0;
        while (prompts < rest.size() && rest[prompts] == '>')
            ++prompts;
        rest.erase(0, prompts);
        dropBlanks();
    }

    // Neither flag is reset within a line: they decide what each later plain number means.
    bool atFlag = false;
    bool keywordFlag = false;
    int32_t lastValue = 0;
    auto add = [&tokens, &lastValue](int32_t kind, int32_t value, bool valued, bool fader = false) {
        CCommandToken token;
        token.kind = kind;
        token.value = value;
        token.fader = fader;
        tokens.push_back(token);
        if (valued)
            lastValue = value;
    };

    bool first = true;
    std::string previous;
    while (!rest.empty()) {
        // A pass that removed nothing would repeat forever, so the first unknown text ends the
        // reading and the rest is ignored: "5 x 7" yields only the 5.
        if (!first && rest == previous)
            break;
        first = false;
        previous = rest;
        dropBlanks();

        for (int32_t keyword = 0; keyword < static_cast<int32_t>(std::size(kKeywords)); ++keyword) {
            if (StartsWith(rest, kKeywords[keyword])) {
                CCommandToken token;
                token.kind = CCommandToken::Keyword;
                token.keyword = keyword;
                tokens.push_back(token);
                dropFront(std::char_traits<char>::length(kKeywords[keyword]));
                keywordFlag = true;
                break;
            }
        }
        if (!rest.empty() && rest[0] == '@') {
            add(CCommandToken::At, 0, false);
            dropFront(1);
            atFlag = true;
        }
        if (!rest.empty() && rest[0] == '+') {
            add(CCommandToken::Plus, 0, false);
            dropFront(1);
        }
        if (!rest.empty() && rest[0] == '-') {
            add(CCommandToken::Minus, 0, false);
            dropFront(1);
        }
        if (rest.size() >= 4 && StartsWith(rest, "thru")) {
            add(CCommandToken::Thru, 0, false);
            dropFront(4);
        }
        if (rest.size() >= 4 && StartsWith(rest, "full")) {
            add(CCommandToken::Level, 100, true);
            dropFront(4);
        }
        if (rest.size() >= 3 && StartsWith(rest, "all")) {
            // The value -1 stands for every fixture; Execute turns it into SelectAll.
            add(CCommandToken::FixtureNumber, -1, true);
            dropFront(3);
        }
        bool playback = false;
        if (rest.size() >= 3 && (StartsWith(rest, "pb") || StartsWith(rest, "pf"))) {
            const bool fader = Lower(rest[1]) == 'f';
            const size_t blank = rest.find(' ');
            const std::string word = rest.substr(0, blank);
            dropFront(blank == std::string::npos ? rest.size() : blank + 1);
            // A word without a readable number, such as "pbx", takes the value of the last valued
            // token, or 0 when there was none.
            int32_t value = lastValue;
            if (!ReadPlayback(word.substr(2), value))
                value = lastValue;
            add(CCommandToken::Playback, value, true, fader);
            playback = true;
        }
        if (!playback && rest.size() >= 3 && StartsWith(rest, "gr")) {
            // Exactly one character after "gr" is taken as the number, so "gr3" gives 3. The value
            // still counts from 1; ExecuteKeyword subtracts the 1. Palettes work the same way.
            add(CCommandToken::Group, rest[2] - '0', true);
            dropFront(3);
        }
        if (rest.size() >= 3 && StartsWith(rest, "pa")) {
            add(CCommandToken::Palette, rest[2] - '0', true);
            dropFront(3);
        }
        if (!rest.empty() && IsDigit(rest[0])) {
            size_t length = 0;
            const auto number = static_cast<int32_t>(ReadNumber(rest, 0, length));
            dropFront(length);
            // An earlier "@" wins over an earlier keyword. In "dump 5" the 5 is an Argument, in "@
            // 5" a Level, and with neither before it a FixtureNumber.
            add(atFlag ? CCommandToken::Level : keywordFlag ? CCommandToken::Argument : CCommandToken::FixtureNumber,
                number, true);
        }
    }
    return tokens;
}

// ---------------------------------------------------------------------------
// Execution

CFixtureSub* CCommandLine::Named(int32_t number) const
{
    // Typed numbers start at 1 and the lookup at 0. The test also turns away 0 and the -1 of
    // "all".
    if (!m_fixtures || number < 1)
        return nullptr;
    return m_fixtures->GetFixture(number - 1);
}

void CCommandLine::Execute(const std::string& line)
{
    const std::vector<CCommandToken> tokens = Tokenize(line);
    auto has = [&tokens](int32_t kind) {
        return std::any_of(tokens.begin(), tokens.end(), [kind](const CCommandToken& t) { return t.kind == kind; });
    };
    // The first keyword takes over the whole line; fixture numbers and levels beside it never
    // reach the code below.
    for (const CCommandToken& token : tokens) {
        if (token.kind == CCommandToken::Keyword) {
            ExecuteKeyword(token.keyword, tokens);
            return;
        }
    }

    std::vector<int32_t> numbers;
    for (const CCommandToken& token : tokens)
        if (token.kind == CCommandToken::FixtureNumber)
            numbers.push_back(token.value);

    if (m_selection) {
        // Minus is tested before thru and takes the named fixtures out of the current selection
        // without clearing it. It applies to every number in the line, also those typed before the
        // sign.
        if (has(CCommandToken::Minus)) {
            for (int32_t number : numbers)
                if (CFixtureSub* fixture = Named(number))
                    m_selection->Remove(fixture);
        } else if (has(CCommandToken::Thru)) {
            m_selection->Clear();
            if (!numbers.empty()) {
                uint32_t lo = std::numeric_limits<uint32_t>::max();
                uint32_t hi = 0;
                // Lowest and highest are searched for, so "4 thru 1" equals "1 thru 4". As
                // unsigned, the -1 of "all" becomes the largest value, and "5 thru all" runs from
                // 5 to the last fixture.
                for (int32_t number : numbers) {
                    lo = std::min(lo, static_cast<uint32_t>(number));
                    hi = std::max(hi, static_cast<uint32_t>(number));
                }
                const int64_t count = m_fixtures ? m_fixtures->GetCount() : 0;
                std::vector<CFixtureSub*> range;
                // The counter is 64 bits wide because hi can be the largest 32-bit value, which a
                // 32-bit counter could not pass. The bound by count keeps a huge number from
                // looping long past the last fixture.
                for (int64_t n = lo; n <= static_cast<int64_t>(hi) && n - 1 < count; ++n)
                    if (CFixtureSub* fixture = Named(static_cast<int32_t>(n)))
                        range.push_back(fixture);
                m_selection->SetList(range);
            }
        } else if (!numbers.empty()) {
            // A plain list of numbers replaces the selection. A line without numbers, such as "@
            // 50", leaves it as it is.
            m_selection->Clear();
            for (int32_t number : numbers) {
                if (number == -1)
                    m_selection->SelectAll();
                else
                    m_selection->Add(Named(number));
            }
        }
    }

    // Runs after the selection has changed, so "3 @ 50" sets 0.5 on the fixture just selected, and
    // "@ full" sets 1.0 on the current selection. Only the first level counts; a level without "@"
    // does nothing.
    if (has(CCommandToken::At) && m_programmer) {
        for (const CCommandToken& token : tokens) {
            if (token.kind == CCommandToken::Level) {
                m_programmer->SetValueForSelection(
                    kDimmer, CArgument::CArgumentOfFloat(static_cast<float>(token.value) / 100.0f));
                break;
            }
        }
    }
}

void CCommandLine::ExecuteKeyword(int32_t keyword, const std::vector<CCommandToken>& tokens)
{
    // Collects the tokens of one kind in the order typed, wherever they stand in the line, so
    // "dump pb2 5" and "dump 5 pb2" mean the same.
    auto all = [&tokens](int32_t kind) {
        std::vector<CCommandToken> found;
        for (const CCommandToken& token : tokens)
            if (token.kind == kind)
                found.push_back(token);
        return found;
    };
    switch (keyword) {
    case KeywordNext:
        if (m_selection)
            m_selection->Next();
        break;
    case KeywordPrevious:
        if (m_selection)
            m_selection->Previous();
        break;
    case KeywordNone:
        if (m_selection)
            m_selection->Clear();
        break;
    case KeywordClear:
        if (m_programmer)
            m_programmer->Clear();
        break;
    case KeywordOdd:
        if (m_selection)
            m_selection->SelectOdd();
        break;
    case KeywordEven:
        if (m_selection)
            m_selection->SelectEven();
        break;
    case KeywordVersion:
        // Lands in front of the typed command; Enter then adds the prompt, trims the list and
        // reports the count.
        PushLine(std::string(1, 'v').append(FormatVersionText(m_host.version)));
        break;
    case KeywordQuit:
        PushLine("bye");
        if (m_host.quit)
            m_host.quit();
        break;
    case KeywordDump: {
        const std::vector<CCommandToken> arguments = all(CCommandToken::Argument);
        if (arguments.empty())
            break;
        // The cue is typed from 1 and passed on from 0, while the playback's value already counts
        // from 0: "dump 5 pb2" calls dumpPlayback with 4, 1 and 1, the last being 0 for "pf".
        const int32_t cue = Saturate(static_cast<int64_t>(arguments.front().value) - 1);
        const std::vector<CCommandToken> playbacks = all(CCommandToken::Playback);
        if (!playbacks.empty()) {
            if (m_host.dumpPlayback)
                m_host.dumpPlayback(cue, playbacks.front().value, playbacks.front().fader ? 0 : 1);
        } else if (m_host.dumpCue) {
            m_host.dumpCue(cue);
        }
        SwitchOff(CProgrammerPanel::kDump);
        break;
    }
    case KeywordSwap: {
        const std::vector<CCommandToken> playbacks = all(CCommandToken::Playback);
        const std::vector<CCommandToken> groups = all(CCommandToken::Group);
        const std::vector<CCommandToken> palettes = all(CCommandToken::Palette);
        // Playbacks are preferred to groups and groups to palettes, and only the first two of the
        // chosen kind are used: "swap gr1 gr2" swaps groups 0 and 1. With no pair nothing is
        // swapped, yet the swap button still goes off.
        if (playbacks.size() >= 2) {
            if (m_host.swapPlaybacks)
                m_host.swapPlaybacks(playbacks[0].value, playbacks[0].fader ? 0 : 1, playbacks[1].value,
                                     playbacks[1].fader ? 0 : 1);
        } else if (groups.size() >= 2) {
            if (m_groups)
                m_groups->SwapGroups(groups[0].value - 1, groups[1].value - 1);
        } else if (palettes.size() >= 2) {
            if (m_host.swapPalettes)
                m_host.swapPalettes(palettes[0].value - 1, palettes[1].value - 1);
        }
        SwitchOff(CProgrammerPanel::kSwap);
        break;
    }
    default:
        break;
    }
}
