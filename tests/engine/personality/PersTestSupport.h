/*
 * Lets the personality tests own models and compare their traffic as text. TestManufacturer makes
 * the models, answers for their place in an address and records what they pass upwards. Request
 * builds a macro to send down to an object, and Reports turns the recorded macros into strings.
 * LogCapture collects log lines through a static sink, so it has to exist before the code that
 * logs runs.
 */
#pragma once
#include "engine/Macro.h"
#include "engine/personality/PersModel.h"
#include "engine/personality/PersModelOwner.h"
#include "engine/vocabulary/Command.h"
#include "../RecordingParent.h"
#include "utils/log/LogMessage.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace perstest {

// Stands where the manufacturer and the engine would: index 0 of every
// address is 3, the models are listed in the order they were made, and every
// report, batch, modified mark and deletion notice is kept.
class TestManufacturer : public enginetest::RecordingParent, public CPersModelOwner
{
public:
    static constexpr int32_t kIndex = 3;

    CEnginePart* GetModelParent() override { return this; }
    void FillOwnerAddress(CMacro& macro) const override { macro.SetIndex0(kIndex); }
    int32_t IndexOfModel(const CPersModel* model) const override
    {
        for (size_t i = 0; i < models.size(); ++i)
            if (models[i] == model)
                return static_cast<int32_t>(i);
        return -1;
    }
    void SetModelModified() override { ++modelModified; }
    void ForgetPersonality(CEnginePart* subject) override { forgotten.push_back(subject); }
    void Invalidate() override { ++invalidations; }

    // A new model listed at the end.
    CPersModel* AddModel(CColourManager* colours = nullptr, CGoboManager* gobos = nullptr)
    {
        // The model is listed only after its constructor is done, so IndexOfModel answers -1 for
        // it until the next line.
        owned.push_back(std::make_unique<CPersModel>(colours, gobos, this));
        models.push_back(owned.back().get());
        return models.back();
    }
    // Leaves the models and their indexes alone, so a test can drop what its setup caused and go
    // on with the same addresses.
    void ClearRecords()
    {
        Clear();
        modelModified = 0;
        forgotten.clear();
        invalidations = 0;
    }

    std::vector<CPersModel*> models;
    std::vector<std::unique_ptr<CPersModel>> owned;
    int modelModified = 0;
    int invalidations = 0;
    std::vector<CEnginePart*> forgotten;
};

// Keeps every log line "<source>|<text>" while it exists.
class LogCapture
{
public:
    // The lines outlive a capture, so those of an earlier one are dropped before the sink is set.
    LogCapture()
    {
        Lines().clear();
        SetLogSink(&Sink);
    }
    ~LogCapture() { SetLogSink(nullptr); }
    std::vector<std::string> Get() const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return Lines();
    }

private:
    // Sink is static and has no object to write to, so the lines are shared statics. Two captures
    // at once would mix their lines, and the first to end would take the sink from both.
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static void Sink(const std::string& source, const std::string& text, int level)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Lines().push_back(source + "|" + text + "|" + std::to_string(level));
    }
};

// A request macro of the object type with the indexes given in order.
inline CMacro Request(int32_t type, int32_t command, std::initializer_list<int32_t> indexes,
                      const CArgument& value = CArgument(), const CArgument& value2 = CArgument())
{
    CMacro macro(type, command);
    int level = 0;
    // {3, 0, 2} sets index 0 to 3, index 1 to 0 and index 2 to 2; deeper levels stay as the
    // constructor left them.
    for (int32_t index : indexes)
        macro.SetIndex(level++, index);
    macro.SetValue(value);
    macro.SetValue2(value2);
    return macro;
}

// "C<command>:<indexes joined by ,>=<value as unsigned or string>" of each report.
inline std::vector<std::string> Reports(const enginetest::RecordingParent& parent)
{
    std::vector<std::string> lines;
    for (const CMacro& macro : parent.notified)
    {
        // Type 8, command 107, indexes 3, 0, 0 and value 1 give "8/C107@3,0,0=1"; a Notify macro
        // has N in place of C and the number.
        std::string line = std::to_string(macro.GetObjectType()) + "/" +
                           (macro.GetCommand() == ECommand::Notify ? "N" : "C" + std::to_string(macro.GetCommand())) +
                           "@";
        for (int level = 0; level < CMacro::kIndexCount; ++level)
        {
            int32_t index = -1;
            switch (level)
            {
            case 0: index = macro.GetIndex0(); break;
            case 1: index = macro.GetIndex1(); break;
            case 2: index = macro.GetIndex2(); break;
            case 3: index = macro.GetIndex3(); break;
            case 4: index = macro.GetIndex4(); break;
            case 5: index = macro.GetIndex5(); break;
            default: index = macro.GetIndex6(); break;
            }
            // The address ends at the first negative index, so a deeper one is not shown even if
            // it is set.
            if (index < 0)
                break;
            line += (level ? "," : "") + std::to_string(index);
        }
        const CArgument value = macro.GetValue();
        line += "=" + (value.GetKind() == ArgumentKind::String ? value.GetString()
                                                               : std::to_string(value.GetUnsigned()));
        lines.push_back(line);
    }
    return lines;
}

} // namespace perstest
