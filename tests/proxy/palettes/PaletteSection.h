#pragma once
// The engine's palettes beside the hub's mirror of them, for the tests over
// the real engine thread: the same description of both, and a probe's
// answer that loads and writes down the "palettes" section.
#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/palettes/Palette.h"
#include "engine/palettes/PaletteChange.h"
#include "engine/palettes/PaletteManager.h"
#include "engine/palettes/PaletteStream.h"
#include "engine/vocabulary/Command.h"
#include "proxy/palettes/PrxPalette.h"
#include "proxy/palettes/PrxPaletteChange.h"
#include "proxy/palettes/PrxPaletteManager.h"
#include "proxy/palettes/PrxPaletteStream.h"
#include "utils/argument/Argument.h"

#include <tinyxml.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace palettetest {

inline std::string ChangeText(uint32_t attribute, const CArgument& value)
{
    return std::to_string(attribute) + "=" + std::to_string(value.GetKind()) + ":" + value.ToText();
}

// Every palette that is not empty: "index 'label' [stream: changes] ...".
inline std::string DescribeEngine(const CPaletteManager& manager)
{
    std::string text;
    for (int32_t index = 0; index < manager.GetCount(); ++index) {
        const CPalette* palette = manager.GetPalette(static_cast<uint64_t>(index));
        if (palette->IsEmpty())
            continue;
        text += std::to_string(index) + " '" + palette->GetLabel() + "'";
        for (int32_t s = 0; s < palette->GetCount(); ++s) {
            const CPaletteStream* stream = palette->GetStream(s);
            text += " [" + stream->GetLabel() + ":";
            for (uint32_t c = 0; c < stream->GetCount(); ++c)
                text += " " + ChangeText(stream->GetChange(c)->GetAttribute(), stream->GetChange(c)->GetValue());
            text += "]";
        }
        text += "\n";
    }
    return text;
}

inline std::string DescribeMirror(const CPrxPaletteManager& manager)
{
    std::string text;
    for (int32_t index = 0; index < manager.GetCount(); ++index) {
        const CPrxPalette* palette = manager.GetPalette(index);
        if (palette->IsEmpty())
            continue;
        text += std::to_string(index) + " '" + palette->GetLabel() + "'";
        for (int32_t s = 0; s < palette->GetStreamCount(); ++s) {
            const CPrxPaletteStream* stream = palette->GetStream(s);
            text += " [" + stream->GetLabel() + ":";
            for (int32_t c = 0; c < stream->GetCount(); ++c)
                text += " " + ChangeText(stream->GetChange(c)->GetAttribute(), stream->GetChange(c)->GetValue());
            text += "]";
        }
        text += "\n";
    }
    return text;
}

// On the engine thread: the palettes section and a description of the
// palettes, after the text of a SetLabel request was read as the section.
inline std::optional<std::pair<std::string, std::string>> PaletteSection(CEngine& engine, const CMacro& macro)
{
    CPaletteManager* manager = engine.GetPaletteManager();
    if (!manager)
        return std::nullopt;
    if (macro.GetCommand() == ECommand::SetLabel) {
        TiXmlDocument document;
        document.Parse(macro.GetValue().GetString().c_str());
        if (const TiXmlElement* section = document.RootElement())
            manager->ReadXml(*section);
    }
    TiXmlElement section("palettes");
    manager->WriteXml(section);
    TiXmlPrinter printer;
    section.Accept(&printer);
    return std::make_pair(std::string(printer.Str()), DescribeEngine(*manager));
}

} // namespace palettetest
