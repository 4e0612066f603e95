#pragma once
#include "engine/controllers/VessaStorage.h"

#include <array>
#include <cstdint>

// The driver of a Tessor (model 6): four DMX ports, sent as two datagrams
// of two universes each, and four universes of DMX input.
class CTessor : public CVessaStorage
{
public:
    static constexpr const char* kThreadName = "TessorThread";

    // Starts the worker under the thread name (the model's own when null).
    CTessor(CVessaOwner* owner, const CIpAddress& address, const char* threadName = nullptr);
    ~CTessor() override;

    void HandleMacro(const CMacro& macro) override;
    // The base's tick, then the DMX output when it is due: at once after a
    // change, else about once a second; only while this computer is the master.
    void Tick(float seconds) override;
    float GetSecondsUntilDue() const override;
    void CatchUpTicks(const float* seconds, std::size_t count) override;
    void SetDmxOutput(std::uint32_t universe, const std::uint8_t* levels) override;
    const std::uint8_t* GetDmxInput(std::uint32_t universe) const override;
    std::uint32_t GetDmxInputCount() const override { return 4; }

private:
    // Which block goes first when both are due: they take turns.
    bool m_alternate = false;
    std::array<std::array<std::uint8_t, kUniverseSize>, 3> m_dmxInputs{};
};
