#pragma once
#include "engine/EnginePart.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/ObjectType.h"

#include <cstdint>
#include <vector>

namespace filestest {

// Stands where the engine would: keeps what the parts below send upward.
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
            if (macro.GetObjectType() == objectType && macro.GetCommand() == 0)
                numbers.push_back(macro.GetValue().GetUnsigned());
        }
        return numbers;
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

} // namespace filestest
