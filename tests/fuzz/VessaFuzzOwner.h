#pragma once
// The owner a controller driver under a fuzz target answers to: a host of
// default settings, a clock standing at 0 and nowhere to send.
#include "engine/controllers/VessaHost.h"
#include "engine/controllers/VessaOwner.h"

class CVessaFuzzOwner : public CVessaOwner
{
public:
    const CVessaHost& GetHost() const override { return m_host; }
    double GetElapsedSeconds() const override { return 0.0; }
    std::int32_t IndexOf(const CVessa*) const override { return 0; }
    void Notify(const CMacro&) override {}
    void SendBatch(const CMacroBatch&) override {}

private:
    CVessaHost m_host;
};
