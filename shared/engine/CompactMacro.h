#pragma once
#include "engine/Macro.h"
#include "utils/argument/Argument.h"
#include "utils/net/IpAddress.h"

#include <array>
#include <cstdint>

// A macro in a fixed-size record, for the many that need no more: its second
// value is blank and its first holds no text, path, image or reference (its
// kind is plain). The reports, replies and notices of moving attributes travel
// this way, thousands a tick, without a heap block or a value copied field by
// field; the record turns back into exactly the macro a copy of the original
// would be.
class CCompactMacro
{
public:
    // Object type and command unset, no indexes, a blank value, address 0.0.0.0:0.
    CCompactMacro() = default;
    CCompactMacro(std::int32_t objectType, std::int32_t command) : m_objectType(objectType), m_command(command) {}

    // Takes the whole macro; false, with the record unspecified, when the
    // macro does not fit.
    bool TakeMacro(const CMacro& macro);
    // Takes everything but the first value, which becomes blank: the record
    // of an answer to the macro. False, with the record unspecified, when the
    // second value is not blank.
    bool TakeAddress(const CMacro& macro);
    // Takes everything of the request but its first value, and the value in
    // its place: the record of the answer, as TakeAddress and SetValue give
    // it. False, with the record unspecified, when the request's second
    // value is not blank or the value's kind is not plain.
    bool TakeAnswer(const CMacro& request, const CArgument& value);

    std::int32_t GetObjectType() const { return m_objectType; }
    void SetObjectType(std::int32_t objectType) { m_objectType = objectType; }
    std::int32_t GetCommand() const { return m_command; }
    void SetCommand(std::int32_t command) { m_command = command; }
    std::int32_t GetIndex(int n) const { return m_indexes[static_cast<std::size_t>(n)]; }
    void SetIndex0(std::int32_t index) { m_indexes[0] = index; }
    void SetIndex1(std::int32_t index) { m_indexes[1] = index; }
    void SetIndex2(std::int32_t index) { m_indexes[2] = index; }

    // The first value; false, with the record's value left as it was, when
    // its kind is not plain.
    bool SetValue(const CArgument& value);
    // The first value becomes CArgumentOfUnsigned(number).
    void SetUnsigned(std::uint32_t number) { m_value = CArgument::PlainOfUnsigned(number); }
    const CArgument::SPlain& GetPlainValue() const { return m_value; }
    // The number of an Unsigned first value, as CArgument::GetUnsigned reads it.
    std::uint32_t GetUnsigned() const;

    // Writes the record into a macro whose second value is blank and whose
    // first holds no text, path, image or reference: the macro then equals
    // the one the record was taken from.
    void WriteTo(CMacro& macro) const;
    CMacro ToMacro() const;

private:
    std::int32_t m_objectType = EObjectType::ObjectTypeUnset;
    std::int32_t m_command = ECommand::CommandUnset;
    std::array<std::int32_t, CMacro::kIndexCount> m_indexes = {CMacro::kNoIndex, CMacro::kNoIndex, CMacro::kNoIndex,
                                                               CMacro::kNoIndex, CMacro::kNoIndex, CMacro::kNoIndex,
                                                               CMacro::kNoIndex};
    CIpAddress m_address;
    CArgument::SPlain m_value;
};
