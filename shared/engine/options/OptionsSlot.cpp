/*
 * Wraps one heap-allocated COptions in the callbacks of a CPartSlot. All four lambdas share the
 * same raw pointer, so none may run after destroy has deleted it, and react needs the engine to
 * outlive the slot.
 */
#include "engine/options/OptionsSlot.h"

#include "engine/Engine.h"
#include "engine/options/Options.h"

CPartSlot MakeOptionsSlot(CEngine& engine)
{
    auto* options = new COptions(&engine, engine.GetHost().options);
    CPartSlot slot;
    slot.object = options;
    slot.part = options;
    slot.init = [options] { options->Load(); };
    slot.destroy = [options] { delete options; };
    slot.react = [options, &engine](EEngineEvent event, CEnginePart*, uint32_t) {
        switch (event) {
        // The host may leave setLanguage empty, and calling an empty std::function throws, hence
        // the test.
        case EEngineEvent::SelectLanguage:
            if (engine.GetHost().options.setLanguage)
                engine.GetHost().options.setLanguage(options->GetLanguage());
            break;
        case EEngineEvent::SaveOptionsIfModified:
            options->SaveIfModified();
            break;
        default:
            break;
        }
    };
    slot.ask = [options](EEngineQuery query) -> double {
        switch (query) {
        case EEngineQuery::ScreenSize:
            return options->GetScreenSize();
        case EEngineQuery::AutoSave:
            return options->GetAutoSave() ? 1.0 : 0.0;
        default:
            return 0.0;
        }
    };
    return slot;
}
