#pragma once
#include "engine/controllers/DmxSendTimer.h"
#include "engine/controllers/Vessa.h"

#include <array>
#include <cstdint>
#include <string>

// The driver of the Pindle input/output interface, both generations (model
// 1 and 9): one universe of DMX output, the direction of its DMX port, the
// lines its serial port receives raised as "Serial" events, text sent to
// that serial port and its switched outputs.
class CPindle : public CVessa
{
public:
    static constexpr std::size_t kDatagramSize = 521;
    // A received line is raised as it stands when it grows this long.
    static constexpr std::size_t kMaxSerialLine = 1024;

    CPindle(CVessaOwner* owner, const CIpAddress& address, std::int32_t model);
    // Stops the worker before any part of the driver is taken down.
    ~CPindle() override;

    void HandleMacro(const CMacro& macro) override;
    void HandleReply(const CVessaMessage& reply) override;
    void Tick(float seconds) override;
    float GetSecondsUntilDue() const override;
    void CatchUpTicks(const float* seconds, std::size_t count) override;
    void SetDmxOutput(std::uint32_t universe, const std::uint8_t* levels) override;

    // Outputs count from 0.
    void SetOutput(std::uint32_t output, bool on);
    void ToggleOutput(std::uint32_t output);
    // Eight characters, the first for the highest output: "1" on, "0" off,
    // anything else leaves the output as it is. Another length is ignored.
    void SetOutputPattern(const std::string& pattern);
    // Sends the text (cut to what one request holds) and a line end through
    // the serial port and reports the text as sent.
    void SendSerialLine(const std::string& text);

    bool IsDmxPortInput() const { return m_dmxPortIsInput; }
    const std::string& GetSerialLine() const { return m_serialLine; }

private:
    void HandleSerialInput(const std::uint8_t* bytes, std::size_t count);
    void RaiseSerialLine();
    void SendDmx(float seconds);
    void PrepareProductionTest();

    std::string m_serialLine;
    bool m_dmxPortIsInput = false;
    CDmxSendTimer m_sendTimer;
    // The DmxOutput datagram, its header written once: the output is copied
    // straight into it, so a send allocates nothing.
    std::array<std::uint8_t, kDatagramSize> m_datagram{};
    // Whether the overlong-line notice was logged for this controller.
    bool m_longLineLogged = false;
};
