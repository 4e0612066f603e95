#pragma once
// A hub with the program's palette proxies over an engine without thread
// whose palette-manager and palette-selection slots hold parts that write
// down every request: the test plays the engine, handing the proxies the
// engine's reports and replies and reading back what they asked for.

#include "../ProxyTestSupport.h"

#include "proxy/palettes/PrxPalette.h"
#include "proxy/palettes/PrxPaletteChange.h"
#include "proxy/palettes/PrxPaletteManager.h"
#include "proxy/palettes/PrxPaletteStream.h"
#include "proxy/palettes/PrxSelectionPalette.h"

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace palettetest {

using namespace proxytest;

inline std::string ValueText(const CArgument& value)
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
        return ArgumentKindName(value.GetKind()) + ":" + value.ToText();
    }
}

// "type/command@index0.index1.index2 value | value2": indexes of -1 at the
// end, an empty value and an empty second value are left out.
inline std::string Line(const CMacro& macro)
{
    std::string line = std::to_string(macro.GetObjectType()) + "/" + std::to_string(macro.GetCommand());
    const int32_t indexes[] = {macro.GetIndex0(), macro.GetIndex1(), macro.GetIndex2()};
    int used = 3;
    while (used > 0 && indexes[used - 1] == -1)
        --used;
    for (int i = 0; i < used; ++i)
        line += (i == 0 ? "@" : ".") + std::to_string(indexes[i]);
    const std::string first = ValueText(macro.GetValue());
    const std::string second = ValueText(macro.GetValue2());
    if (!first.empty() || !second.empty())
        line += " " + first;
    if (!second.empty())
        line += " | " + second;
    return line;
}

class CKeepingPart : public CEnginePart
{
public:
    CKeepingPart(CEnginePart* parent, std::vector<std::string>& kept, int32_t type)
        : CEnginePart(parent, type), m_kept(kept)
    {
    }
    void OnMacro(const CMacro& macro) override { m_kept.push_back(Line(macro)); }

private:
    std::vector<std::string>& m_kept;
};

inline CArgument Number(uint32_t number) { return CArgument::CArgumentOfUnsigned(number); }
inline CArgument Text(const std::string& text) { return CArgument::CArgumentOfString(text); }
inline CArgument Level(float level) { return CArgument::CArgumentOfFloat(level); }

inline CMacro Reply(int32_t type, int32_t command, std::vector<int32_t> indexes, const CArgument& value)
{
    CMacro macro(type, command);
    for (size_t i = 0; i < indexes.size(); ++i)
        macro.SetIndex(static_cast<int>(i), indexes[i]);
    macro.SetValue(value);
    return macro;
}

struct Change
{
    uint32_t attribute;
    CArgument value;
};

struct Stream
{
    std::string label;
    std::vector<Change> changes;
};

class PaletteRig
{
public:
    PaletteRig()
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot made;
                  if (slot == EPartSlot::PaletteManager)
                      made.part = new CKeepingPart(&owner, kept, EObjectType::PaletteManager);
                  else if (slot == EPartSlot::SelectionPalette)
                      made.part = new CKeepingPart(&owner, kept, EObjectType::SelectionPalette);
                  else
                      return made;
                  CEnginePart* part = made.part;
                  made.object = part;
                  made.destroy = [part] { delete part; };
                  return made;
              },
              false)
        , hub(&engine, ProxyFactory())
        , palettes(*hub.GetPaletteManager())
        , selection(*hub.GetSelectionPalette())
    {
    }

    void FromEngine(const CMacro& macro) { hub.Receive(BatchOf({macro})); }
    std::vector<std::string> Posted()
    {
        engine.DrainInbox();
        return std::exchange(kept, {});
    }

    // The manager mirrors that many palettes.
    void Palettes(uint32_t count)
    {
        FromEngine(Reply(EObjectType::PaletteManager, ECommand::GetCount, {}, Number(count)));
        Posted();
    }
    // The palette mirrors the label and streams given, as the engine reports them.
    void Fill(int32_t palette, const std::string& label, const std::vector<Stream>& streams)
    {
        FromEngine(Reply(EObjectType::Palette, ECommand::GetLabel, {palette}, Text(label)));
        FromEngine(Reply(EObjectType::Palette, ECommand::GetCount, {palette},
                         Number(static_cast<uint32_t>(streams.size()))));
        for (size_t s = 0; s < streams.size(); ++s) {
            const int32_t at = static_cast<int32_t>(s);
            FromEngine(Reply(EObjectType::PaletteStream, ECommand::GetLabel, {palette, at}, Text(streams[s].label)));
            FromEngine(Reply(EObjectType::PaletteStream, ECommand::GetCount, {palette, at},
                             Number(static_cast<uint32_t>(streams[s].changes.size()))));
            for (size_t c = 0; c < streams[s].changes.size(); ++c) {
                const int32_t place = static_cast<int32_t>(c);
                FromEngine(Reply(EObjectType::PaletteChange, ECommand::GetAttribute, {palette, at, place},
                                 Number(streams[s].changes[c].attribute)));
                FromEngine(Reply(EObjectType::PaletteChange, ECommand::GetArgument, {palette, at, place},
                                 streams[s].changes[c].value));
            }
        }
        Posted();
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
    CPrxPaletteManager& palettes;
    CPrxSelectionPalette& selection;
};

} // namespace palettetest
