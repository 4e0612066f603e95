#pragma once
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/net/IpAddress.h"

#include <array>
#include <cstdint>

// The one message between the engine and the user interface: the object it is
// about (an object type and an address path of up to seven indexes), the
// operation (a command) and up to two values. A plain value; the two sides
// only ever exchange copies.
class CMacro
{
public:
    static constexpr int kIndexCount = 7;
    // An index that selects nothing.
    static constexpr std::int32_t kNoIndex = -1;

    // Addresses nobody, no command, no indexes, two empty values, address 0.0.0.0:0.
    CMacro() = default;
    CMacro(std::int32_t objectType, std::int32_t command) : m_objectType(objectType), m_command(command) {}

    static CMacro InitTypeCommand(std::int32_t objectType, std::int32_t command)
    {
        return CMacro(objectType, command);
    }
    static CMacro InitType(std::int32_t objectType) { return CMacro(objectType, ECommand::CommandUnset); }
    static CMacro InitCommand(std::int32_t command) { return CMacro(EObjectType::ObjectTypeUnset, command); }

    std::int32_t GetObjectType() const { return m_objectType; }
    void SetObjectType(std::int32_t objectType) { m_objectType = objectType; }
    std::int32_t GetCommand() const { return m_command; }
    void SetCommand(std::int32_t command) { m_command = command; }

    std::int32_t GetIndex0() const { return m_indexes[0]; }
    std::int32_t GetIndex1() const { return m_indexes[1]; }
    std::int32_t GetIndex2() const { return m_indexes[2]; }
    std::int32_t GetIndex3() const { return m_indexes[3]; }
    std::int32_t GetIndex4() const { return m_indexes[4]; }
    std::int32_t GetIndex5() const { return m_indexes[5]; }
    std::int32_t GetIndex6() const { return m_indexes[6]; }
    void SetIndex0(std::int32_t index) { m_indexes[0] = index; }
    void SetIndex1(std::int32_t index) { m_indexes[1] = index; }
    void SetIndex2(std::int32_t index) { m_indexes[2] = index; }
    void SetIndex3(std::int32_t index) { m_indexes[3] = index; }
    void SetIndex4(std::int32_t index) { m_indexes[4] = index; }
    void SetIndex5(std::int32_t index) { m_indexes[5] = index; }
    void SetIndex6(std::int32_t index) { m_indexes[6] = index; }
    // Index n of the path for n from 0 to 6.
    std::int32_t GetIndex(int n) const { return m_indexes[static_cast<std::size_t>(n)]; }
    // Index n of the path for n from 0 to 6; any other n changes nothing.
    void SetIndex(int n, std::int32_t index);

    // Value 1: the first operand, or the result.
    CArgument GetValue() const { return m_value; }
    // Value 1 itself, for a look without a copy.
    const CArgument& PeekValue() const { return m_value; }
    // Value 1 itself, to change in place.
    CArgument& EditValue() { return m_value; }
    void SetValue(const CArgument& value) { m_value = value; }
    CArgument GetArgument() const { return GetValue(); }
    void SetArgument(const CArgument& value) { SetValue(value); }
    // Value 2: the second operand.
    CArgument GetValue2() const { return m_value2; }
    const CArgument& PeekValue2() const { return m_value2; }
    void SetValue2(const CArgument& value) { m_value2 = value; }
    // Both values become empty.
    void ClearValues();

    // An endpoint every copy carries along; nothing in the program reads it.
    const CIpAddress& GetAddress() const { return m_address; }
    void SetAddress(const CIpAddress& address) { m_address = address; }

private:
    std::int32_t m_objectType = EObjectType::ObjectTypeUnset;
    std::int32_t m_command = ECommand::CommandUnset;
    std::array<std::int32_t, kIndexCount> m_indexes = {kNoIndex, kNoIndex, kNoIndex, kNoIndex,
                                                       kNoIndex, kNoIndex, kNoIndex};
    CArgument m_value;
    CArgument m_value2;
    CIpAddress m_address;
};
