#pragma once
// The rigs the cue, playback and palette proxy tests share.
//
// KeepingRig: a hub with the program's proxies over an engine without
// thread whose named slots hold parts that write down every request as a
// line: the test plays the engine, handing the proxies the engine's reports
// and replies and reading back what they asked for.
//
// ThreadRig: the proxies over the real engine thread and the hub, with a
// probe in the universe manager's spare slot that, on the engine thread,
// writes down a section of the show and a description of the engine's
// objects, which the test compares with the mirror's.

#include "ProxyTestSupport.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace proxytest {

// The value as a request line shows it: texts quoted, numbers plain, Bool as
// "true" or "false" when boolWords is set, any other kind as "Kind:text".
inline std::string ValueText(const CArgument& value, bool boolWords)
{
    switch (value.GetKind()) {
    case ArgumentKind::Unknown:
        return "";
    case ArgumentKind::String:
        return "\"" + value.GetString() + "\"";
    case ArgumentKind::Unsigned:
        return std::to_string(value.GetUnsigned());
    case ArgumentKind::Float: {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value.GetFloat()));
        return text;
    }
    default:
        if (boolWords && value.GetKind() == ArgumentKind::Bool)
            return value.GetBool() ? "true" : "false";
        return ArgumentKindName(value.GetKind()) + ":" + value.ToText();
    }
}

// "type/command@index0.index1... value | value2" over the first `indexes`
// indexes: indexes of -1 at the end, an empty value and an empty second
// value are left out.
inline std::string RequestLine(const CMacro& macro, int indexes, bool boolWords)
{
    std::string line = std::to_string(macro.GetObjectType()) + "/" + std::to_string(macro.GetCommand());
    const int32_t all[] = {macro.GetIndex0(), macro.GetIndex1(), macro.GetIndex2(), macro.GetIndex3()};
    int used = indexes;
    while (used > 0 && all[used - 1] == -1)
        --used;
    for (int i = 0; i < used; ++i)
        line += (i == 0 ? "@" : ".") + std::to_string(all[i]);
    const std::string first = ValueText(macro.GetValue(), boolWords);
    const std::string second = ValueText(macro.GetValue2(), boolWords);
    if (!first.empty() || !second.empty())
        line += " " + first;
    if (!second.empty())
        line += " | " + second;
    return line;
}

using LineOf = std::string (*)(const CMacro& macro);

// Writes down every macro as a line.
class CKeepingPart : public CEnginePart
{
public:
    CKeepingPart(CEnginePart* parent, std::vector<std::string>& kept, int32_t type, LineOf line)
        : CEnginePart(parent, type), m_kept(kept), m_line(line)
    {
    }
    void OnMacro(const CMacro& macro) override { m_kept.push_back(m_line(macro)); }

private:
    std::vector<std::string>& m_kept;
    LineOf m_line;
};

inline CMacro Reply(int32_t type, int32_t command, std::vector<int32_t> indexes, const CArgument& value)
{
    CMacro macro(type, command);
    for (size_t i = 0; i < indexes.size(); ++i)
        macro.SetIndex(static_cast<int>(i), indexes[i]);
    macro.SetValue(value);
    return macro;
}

class KeepingRig
{
public:
    // Each slot holds a part of the object type that writes down its
    // requests with the line given.
    KeepingRig(std::vector<std::pair<EPartSlot, int32_t>> keeping, LineOf line)
        : engine(
              [this, keeping, line](EPartSlot slot, CEngine& owner) {
                  CPartSlot made;
                  for (const auto& [wanted, type] : keeping)
                      if (wanted == slot) {
                          CEnginePart* part = new CKeepingPart(&owner, this->kept, type, line);
                          made.part = part;
                          made.object = part;
                          made.destroy = [part] { delete part; };
                      }
                  return made;
              },
              false)
        , hub(&engine, ProxyFactory())
    {
    }

    void FromEngine(const CMacro& macro) { hub.Receive(BatchOf({macro})); }
    std::vector<std::string> Posted()
    {
        engine.DrainInbox();
        return std::exchange(kept, {});
    }

    // What the edit posted, and what undoing it posts (empty when it made
    // no undo step).
    std::pair<std::vector<std::string>, std::vector<std::string>> Step(const std::function<void()>& edit)
    {
        const size_t steps = hub.GetUndoCount();
        edit();
        std::vector<std::string> forward = Posted();
        std::vector<std::string> undo;
        if (hub.GetUndoCount() > steps) {
            hub.Undo();
            undo = Posted();
        }
        return {forward, undo};
    }

    std::vector<std::string> kept;
    TestEngine engine;
    TestHub hub;
};

// The section text and the description of the engine's objects, or none
// when the engine cannot answer yet. Engine thread.
using SectionAnswer = std::function<std::optional<std::pair<std::string, std::string>>(CEngine& engine,
                                                                                         const CMacro& request)>;

// A part in a spare slot (the universe manager's unless another type is
// given) that answers every request on the engine thread and keeps the last
// answer for the test's thread.
class CSectionProbe : public CEnginePart
{
public:
    CSectionProbe(CEngine& engine, SectionAnswer answer, int32_t type = EObjectType::UniverseManager)
        : CEnginePart(&engine, type), m_engine(engine), m_answer(std::move(answer)), m_type(type)
    {
    }

    void OnMacro(const CMacro& macro) override
    {
        auto answer = m_answer(m_engine, macro);
        if (!answer)
            return;
        std::lock_guard<std::mutex> lock(m_lock);
        m_taken = std::move(*answer);
        ++m_answers;
    }

    uint64_t Answers()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_answers;
    }
    std::pair<std::string, std::string> Taken()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_taken;
    }

    // Posts the command, with the text as its value when there is one, to
    // the probe and plays frames until it has answered; the answer.
    std::pair<std::string, std::string> Ask(CEngine& engine, int32_t command, const std::string& text,
                                            const std::function<bool(const std::function<bool()>&)>& framesUntil)
    {
        const uint64_t before = Answers();
        CMacro ask(m_type, command);
        if (!text.empty())
            ask.SetValue(CArgument::CArgumentOfString(text));
        CMacroBatch batch;
        batch.Add(ask);
        engine.Post(batch);
        framesUntil([&] { return Answers() > before; });
        return Taken();
    }

private:
    CEngine& m_engine;
    SectionAnswer m_answer;
    int32_t m_type;
    std::mutex m_lock;
    std::pair<std::string, std::string> m_taken;
    uint64_t m_answers = 0;
};

class ThreadRig
{
public:
    // The slots the program's parts fill (an empty slot for the others),
    // the probe's answer, the mirror's description and how long a wait may
    // take.
    ThreadRig(std::function<CPartSlot(EPartSlot, CEngine&)> parts, SectionAnswer answer,
              std::function<std::string()> describeMirror, std::chrono::seconds patience)
        : engine(
              [this, parts, answer](EPartSlot slot, CEngine& owner) {
                  if (slot != EPartSlot::UniverseManager)
                      return parts(slot, owner);
                  return OwnPart(probe, owner, answer);
              },
              true)
        , hub(&engine, ProxyFactory())
        , m_describeMirror(std::move(describeMirror))
        , m_patience(patience)
    {
        engine.SetProxy(&hub);
    }
    ~ThreadRig() { engine.SetProxy(nullptr); }

    // Delivers the engine's batches to the hub until the condition holds.
    bool FramesUntil(const std::function<bool()>& done)
    {
        return PlayFramesUntil(engine, hub, done, nullptr, m_patience);
    }

    // The engine's section text and description, read on the engine thread
    // after everything posted before; the probe is asked with the command
    // and the text as its value.
    std::pair<std::string, std::string> Ask(int32_t command = ECommand::GetLabel, const std::string& text = {})
    {
        return probe->Ask(engine, command, text, [this](const std::function<bool()>& done) { return FramesUntil(done); });
    }
    // The same after the text was loaded as the show (SetLabel); an empty
    // text loads nothing.
    std::pair<std::string, std::string> Ask(const std::string& load)
    {
        return load.empty() ? Ask() : Ask(ECommand::SetLabel, load);
    }

    // Waits until the section differs from (or, with same, equals) the text
    // and the mirror equals the engine; the section it ended at.
    std::string Settle(const std::string& text, bool same)
    {
        std::string section;
        FramesUntil([&] {
            const auto [now, description] = Ask();
            section = now;
            return (now == text) == same && m_describeMirror() == description;
        });
        return section;
    }

    // Waits until the mirror equals the engine.
    bool Agrees()
    {
        return FramesUntil([&] { return m_describeMirror() == Ask().second; });
    }

    CSectionProbe* probe = nullptr;
    TestEngine engine;
    TestHub hub;

private:
    std::function<std::string()> m_describeMirror;
    std::chrono::seconds m_patience;
};

} // namespace proxytest
