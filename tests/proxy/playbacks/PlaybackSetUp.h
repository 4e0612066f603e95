#pragma once
// How the playback tests over the real engine thread set the engine's
// banks up: a request to the probe in a spare slot makes a cuelist (Add,
// with its label) or loads a playbacks section (SetLabel, with its text),
// and the probe answers with the engine's playbacks section.
#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/cues/CueManager.h"
#include "engine/playbacks/PlaybackManager.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"

#include <tinyxml.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace playbacktest {

// Engine thread: Add makes a cuelist of its label, SetLabel reads its text
// as the playbacks section; then the engine's section as a show writes it.
// Nothing while the engine has no playback manager.
inline std::optional<std::string> SetUpPlaybacks(CEngine& engine, const CMacro& macro)
{
    CPlaybackManager* manager = engine.GetPlaybackManager();
    if (!manager)
        return std::nullopt;
    if (macro.GetCommand() == ECommand::Add) {
        if (CCueManager* cues = engine.GetCueManager())
            cues->CreateCuelist(macro.GetValue().GetString(), -1, false);
    } else if (macro.GetCommand() == ECommand::SetLabel) {
        TiXmlDocument document;
        document.Parse(macro.GetValue().GetString().c_str());
        manager->ReadXml(document.RootElement());
        manager->ResolveCuelists();
    }
    TiXmlElement section("playbacks");
    manager->WriteXml(&section);
    TiXmlPrinter printer;
    section.Accept(&printer);
    return std::string(printer.Str());
}

// Posts a set-up request (Add or SetLabel with its text) to the probe in
// the universe manager's slot.
inline void PostSetUp(CEngine& engine, int32_t command, const std::string& text)
{
    CMacro macro(EObjectType::UniverseManager, command);
    macro.SetValue(CArgument::CArgumentOfString(text));
    CMacroBatch batch;
    batch.Add(macro);
    engine.Post(batch);
}

// The same as a probe's answer: the section, and no description.
inline std::optional<std::pair<std::string, std::string>> SetUpPlaybacksAnswer(CEngine& engine, const CMacro& macro)
{
    std::optional<std::string> section = SetUpPlaybacks(engine, macro);
    if (!section)
        return std::nullopt;
    return std::make_pair(std::move(*section), std::string());
}

} // namespace playbacktest
