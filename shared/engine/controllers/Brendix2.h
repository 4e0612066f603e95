#pragma once
#include "engine/controllers/VessaStorage.h"

#include <array>
#include <cstdint>

// The driver of a Brendix2 (model 7): two DMX ports, sent as one datagram,
// and two universes of DMX input.
class CBrendix2 : public CVessaStorage
{
public:
    static constexpr const char* kThreadName = "Brendix2Thread";

    // Starts the worker under the thread name (the model's own when null).
    CBrendix2(CVessaOwner* owner, const CIpAddress& address, const char* threadName = nullptr);
    ~CBrendix2() override;

    // The production test also gives the controller the OEM variant of the
    // running edition and that variant's default name.
    void HandleMacro(const CMacro& macro) override;
    // As the Tessor's, with the one block of ports 0 and 1.
    void Tick(float seconds) override;
    float GetSecondsUntilDue() const override;
    void CatchUpTicks(const float* seconds, std::size_t count) override;
    void SetDmxOutput(std::uint32_t universe, const std::uint8_t* levels) override;
    const std::uint8_t* GetDmxInput(std::uint32_t universe) const override;
    std::uint32_t GetDmxInputCount() const override { return 2; }

    // The OEM variant the production test writes in an edition.
    static std::int32_t ProductionVariant(std::int32_t edition);

private:
    std::array<std::uint8_t, kUniverseSize> m_dmxInput1{};
};
