#pragma once
// A cuelist standing where the cue manager would, with options of its own and
// helpers that build cues, targets and changes, read the values targets hold
// and run the python reference models beside this file.
#include "../RecordingParent.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueTarget.h"
#include "engine/cues/Cuelist.h"
#include "engine/options/Options.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/RunCommand.h"
#include "support/SourcePaths.h"

#include <tinyxml.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace cuetest {

inline std::string ModelScript()
{
    return std::string(STAGORIN_SOURCE_DIR) + "/tests/engine/cues/cue_models.py";
}

// The lines the reference model prints for the arguments.
inline std::vector<std::string> RunModel(const std::string& arguments)
{
    std::string output;
    RunCommand("python3 " + ModelScript() + " " + arguments, &output);
    std::vector<std::string> lines;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

inline CArgument Float(float value)
{
    return CArgument::CArgumentOfFloat(value);
}

struct CueRig
{
    CueRig()
    {
        options.SetDelayTime(CTime());
        options.SetFadeInTime(CTime());
        options.SetFadeOutTime(CTime());
        cuelist = std::make_unique<CCuelist>(nullptr, &manager, nullptr, &options, "List", EObjectType::CueList);
        cuelist->SetIndexLookup([](const CCuelist*) { return 0; });
    }

    // Appends a cue with the times (seconds) and the condition.
    CCue* AddCue(double delay = 0, double fadeIn = 0, double fadeOut = 0, uint32_t condition = 0)
    {
        CCue* cue = cuelist->AddCue(-1, false, true);
        cue->SetDelay(CTime(delay), true);
        cue->SetFadeIn(CTime(fadeIn), true);
        cue->SetFadeOut(CTime(fadeOut), true);
        if (condition != 0)
            cue->SetCondition(condition);
        return cue;
    }

    CCueChange* Set(CCue* cue, uint32_t target, uint32_t feature, const CArgument& value)
    {
        while (cuelist->GetCountTarget() <= target)
            cuelist->AddTarget("Spot " + std::to_string(cuelist->GetCountTarget() + 1), true);
        CCueChange* change = cue->GetStream(target)->GetOrAddChange(feature, true);
        change->SetValue(value);
        return change;
    }

    // The float the target holds for the feature; -1 when it holds none.
    float Held(uint32_t target, uint32_t feature) const
    {
        const CArgument* value = cuelist->GetTarget(static_cast<int32_t>(target))->FindValue(feature);
        return value ? value->GetFloat() : -1.0f;
    }

    // One engine tick of 1/40 s at normal speed and full level.
    void Tick(int ticks = 1, bool beatBreak = false, float speed = 0.5f, float level = 1.0f)
    {
        for (int i = 0; i < ticks; ++i) {
            cuelist->SetTicked(false);
            cuelist->Tick(beatBreak, 0.025, speed, level, 0.0f);
        }
    }

    std::string Xml() const
    {
        TiXmlElement element("cuelist");
        cuelist->WriteXml(&element);
        TiXmlPrinter printer;
        printer.SetStreamPrinting();
        element.Accept(&printer);
        return printer.CStr();
    }

    enginetest::RecordingParent manager;
    COptions options{&manager, COptionsHost{}};
    std::unique_ptr<CCuelist> cuelist;
};

// Parses a text into a document whose root the caller reads.
inline std::unique_ptr<TiXmlDocument> Parse(const std::string& text)
{
    auto document = std::make_unique<TiXmlDocument>();
    document->Parse(text.c_str());
    return document;
}

} // namespace cuetest
