#pragma once
// A hub with the program's palette proxies over an engine without thread
// whose palette-manager and palette-selection slots hold parts that write
// down every request (KeepingRig).

#include "../MirrorRig.h"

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

// "type/command@index0.index1.index2 value | value2": indexes of -1 at the
// end, an empty value and an empty second value are left out.
inline std::string Line(const CMacro& macro) { return RequestLine(macro, 3, false); }

inline CArgument Number(uint32_t number) { return CArgument::CArgumentOfUnsigned(number); }
inline CArgument Text(const std::string& text) { return CArgument::CArgumentOfString(text); }
inline CArgument Level(float level) { return CArgument::CArgumentOfFloat(level); }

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

class PaletteRig : public KeepingRig
{
public:
    PaletteRig()
        : KeepingRig({{EPartSlot::PaletteManager, EObjectType::PaletteManager},
                      {EPartSlot::SelectionPalette, EObjectType::SelectionPalette}},
                     Line)
        , palettes(*hub.GetPaletteManager())
        , selection(*hub.GetSelectionPalette())
    {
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

    CPrxPaletteManager& palettes;
    CPrxSelectionPalette& selection;
};

} // namespace palettetest
