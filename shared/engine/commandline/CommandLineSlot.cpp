/*
 * Builds the command line and wires it to the engine as a part slot. Commands leave through the
 * host's callbacks, which ask the engine for its managers when they run, not when they are built.
 * Init hands over the parts that exist by then and makes the command line the file manager's
 * printer; shutdown undoes both links, and destroy frees the object, so the steps must run in that
 * order.
 */
#include "engine/commandline/CommandLineSlot.h"

#include "engine/Engine.h"
#include "engine/dashboards/DashboardProgrammer.h"
#include "engine/commandline/CommandLine.h"
#include "engine/dumper/Dumper.h"
#include "engine/files/FileManager.h"
#include "engine/palettes/PaletteManager.h"
#include "engine/playbacks/PlaybackManager.h"
#include "engine/vessa/VessaRecordingSink.h"
#include "utils/actions/ActionNames.h"
#include "utils/actions/ActionTrigger.h"
#include "utils/argument/Argument.h"

#include <memory>

namespace {

// The source kind "Dashboard Command Line" and the trigger type "CommandLine".
constexpr int32_t kCommandLineSource = 15;
constexpr int32_t kCommandLineTrigger = 99;

} // namespace

CPartSlot MakeCommandLineSlot(CEngine& engine, std::shared_ptr<CFixtureLookup> fixtures)
{
    CCommandLineHost host;
    host.editionName = engine.GetHost().files.editionName;
    host.version = engine.GetHost().files.version;
    host.raiseTrigger = [&engine](const std::string& newest) {
        // While the engine cannot raise triggers the line is dropped, not kept for later.
        if (!engine.CanRaiseTriggers())
            return;
        const CActionTrigger trigger(kCommandLineTrigger, TriggerFlank::Change);
        engine.RaiseTrigger(kCommandLineSource, trigger, CArgument::CArgumentOfString(newest), 0);
    };
    host.quit = [&engine] { engine.Quit(); };
    host.swapPlaybacks = [&engine](int32_t indexA, int32_t kindA, int32_t indexB, int32_t kindB) {
        if (CPlaybackManager* playbacks = engine.GetPlaybackManager())
            playbacks->SwapPlaybacks(indexA, kindA, indexB, kindB);
    };
    host.swapPalettes = [&engine](int32_t a, int32_t b) {
        if (CPaletteManager* palettes = engine.GetPaletteManager())
            palettes->SwapLabels(a, b);
    };
    // A dump needs a playback that exists; the recorder refuses what it cannot record.
    host.dumpPlayback = [&engine](int32_t recording, int32_t playback, int32_t kind) {
        CPlaybackManager* playbacks = engine.GetPlaybackManager();
        auto* dumper = dynamic_cast<CDumper*>(engine.GetSlotPart(EPartSlot::Dumper));
        if (playbacks && dumper && playbacks->GetPlayback(kind, playback))
            dumper->Arm(recording, playback, kind);
    };
    // The typed cue less one; the controllers store nothing below memory 0.
    host.dumpCue = [&engine](int32_t cue) {
        if (CVessaRecordingSink* controllers = CVessaRecordingSink::Of(engine))
            controllers->StoreCurrentAsCue(cue);
    };
    // The host is moved away here, so its calls must be set before this line.
    auto* commandLine = new CCommandLine(&engine, std::move(host));
    // Init and shutdown are separate closures and share the file manager through this pointer. It
    // stays null until init has run.
    auto files = std::make_shared<CFileManager*>(nullptr);

    CPartSlot slot;
    slot.object = commandLine;
    slot.part = commandLine;
    slot.init = [commandLine, fixtures, files, &engine] {
        commandLine->Init(engine.GetSelectionFixture(), engine.GetProgrammer(), fixtures.get(), engine.GetGroupManager(),
                          engine.GetDashboardProgrammer());
        *files = engine.GetFileManager();
        if (*files)
            (*files)->SetPrinter([commandLine](const std::string& text) { commandLine->Print(text); });
    };
    // The printer holds the bare command line pointer, so it is taken away before destroy deletes
    // the object.
    slot.shutdown = [commandLine, files] {
        if (*files)
            (*files)->SetPrinter(nullptr);
        commandLine->Detach();
    };
    // Capturing the lookup keeps it alive, as the command line gets a bare pointer to it.
    slot.destroy = [commandLine, fixtures] { delete commandLine; };
    return slot;
}
