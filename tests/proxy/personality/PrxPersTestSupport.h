#pragma once
#include "engine/MacroBatch.h"
#include "proxy/Observer.h"
#include "proxy/personality/PrxPersParent.h"

#include <cstdint>
#include <vector>

namespace prxperstest {

// Stands where the model or slot mirror would: keeps every batch of
// requests and counts the invalidations passed up to it.
class RecordingPrxParent : public CPrxPersParent
{
public:
    void Send(const CMacroBatch& batch) override { batches.push_back(batch); }
    void Invalidate() override
    {
        ++invalidations;
        CPrxPersParent::Invalidate();
    }

    // The commands of every batch, one list per batch.
    std::vector<std::vector<int32_t>> Commands() const
    {
        std::vector<std::vector<int32_t>> all;
        for (const CMacroBatch& batch : batches)
        {
            std::vector<int32_t> commands;
            for (uint32_t i = 0; i < batch.GetCount(); ++i)
                commands.push_back(batch.Get(i).GetCommand());
            all.push_back(commands);
        }
        return all;
    }

    std::vector<CMacroBatch> batches;
    int invalidations = 0;
};

// Keeps the notification numbers it hears, in order.
class RecordingObserver : public CObserver
{
public:
    void OnNotify(CSubject*, uint32_t notification) override { heard.push_back(notification); }
    std::vector<uint32_t> heard;
};

} // namespace prxperstest
