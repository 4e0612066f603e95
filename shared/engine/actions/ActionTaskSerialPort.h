#pragma once
#include "engine/actions/ActionTaskVessa.h"

#include <cstdint>
#include <string>

// Task kind "Serial": sends argument 1's text, ended by "\r\n", through the
// serial port of a controller of the Pindle1 or Pindle2 model, and lets the
// controller show the line in the serial monitor. A text longer than a
// request holds is cut first, so that the line end always travels.
class CActionTaskSerialPort : public CActionTaskVessa
{
public:
    static constexpr std::int32_t kKind = 13;
    static constexpr std::size_t kMaxLine = 247;

    CActionTaskSerialPort(CAction* action, std::int32_t objectType);

    void Run(const CArgument& value, std::int32_t depth) override;
    void Tick(double) override {}
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;

    // The text cut to at most 247 bytes, never inside a UTF-8 character.
    static std::string LineOf(const std::string& text);
};
