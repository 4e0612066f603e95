#pragma once
#include "engine/vocabulary/Command.h"
#include "engine/EnginePart.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/ObjectType.h"

#include <cstdint>
#include <string>
#include <vector>

namespace enginetest {

// Stands where the engine would: keeps every report and every batch the
// parts below send upward.
class RecordingParent : public CEnginePart
{
public:
    RecordingParent() : CEnginePart(nullptr, EObjectType::Engine) {}
    void OnMacro(const CMacro&) override {}
    void SendBatch(const CMacroBatch& batch) override { batches.push_back(batch); }
    void Notify(const CMacro& macro) override { notified.push_back(macro); }

    // The notification numbers of the object type, in order.
    std::vector<uint32_t> Notifications(int32_t objectType) const
    {
        std::vector<uint32_t> numbers;
        for (const CMacro& macro : notified)
        {
            if (macro.GetObjectType() == objectType && macro.GetCommand() == ECommand::Notify)
                numbers.push_back(macro.GetValue().GetUnsigned());
        }
        return numbers;
    }
    // "N<number>" for a notification, "C<command>" for a change report.
    std::vector<std::string> Summary() const
    {
        std::vector<std::string> lines;
        for (const CMacro& macro : notified)
        {
            if (macro.GetCommand() == ECommand::Notify)
                lines.push_back(std::string(1, 'N').append(std::to_string(macro.GetValue().GetUnsigned())));
            else
                lines.push_back(std::string(1, 'C').append(std::to_string(macro.GetCommand())));
        }
        return lines;
    }
    // Every macro of every batch sent, in order.
    std::vector<CMacro> Replies() const
    {
        std::vector<CMacro> all;
        for (const CMacroBatch& batch : batches)
        {
            for (uint32_t i = 0; i < batch.GetCount(); ++i)
                all.push_back(batch.Get(i));
        }
        return all;
    }
    void Clear()
    {
        batches.clear();
        notified.clear();
    }

    std::vector<CMacroBatch> batches;
    std::vector<CMacro> notified;
};

} // namespace enginetest
