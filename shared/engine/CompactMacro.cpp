/*
 * Moves macros into and out of the fixed-size record: the Take methods test whether the source
 * fits and copy it field by field, and WriteTo puts the same fields back.
 */
#include "engine/CompactMacro.h"

#include <cstring>

bool CCompactMacro::TakeMacro(const CMacro& macro)
{
    // The address goes first because TakeAddress blanks the value. If the value is then refused,
    // the record keeps the new address with a blank value.
    return TakeAddress(macro) && SetValue(macro.PeekValue());
}

bool CCompactMacro::TakeAddress(const CMacro& macro)
{
    if (!macro.PeekValue2().IsBlank())
        return false;
    m_objectType = macro.GetObjectType();
    m_command = macro.GetCommand();
    for (int n = 0; n < CMacro::kIndexCount; ++n)
        m_indexes[static_cast<std::size_t>(n)] = macro.GetIndex(n);
    m_address = macro.GetAddress();
    m_value = CArgument::SPlain();
    return true;
}

bool CCompactMacro::TakeAnswer(const CMacro& request, const CArgument& value)
{
    // Both tests precede the first write, so a refusal leaves the record unchanged.
    if (!CArgument::IsPlainKind(value.GetKind()) || !request.PeekValue2().IsBlank())
        return false;
    m_objectType = request.GetObjectType();
    m_command = request.GetCommand();
    for (int n = 0; n < CMacro::kIndexCount; ++n)
        m_indexes[static_cast<std::size_t>(n)] = request.GetIndex(n);
    m_address = request.GetAddress();
    value.GetPlain(m_value);
    return true;
}

bool CCompactMacro::SetValue(const CArgument& value)
{
    if (!CArgument::IsPlainKind(value.GetKind()))
        return false;
    value.GetPlain(m_value);
    return true;
}

std::uint32_t CCompactMacro::GetUnsigned() const
{
    std::uint32_t number;
    // Copies the first four bytes of the area without checking the value's kind, so the caller
    // must know it is Unsigned.
    std::memcpy(&number, m_value.area.data(), sizeof number);
    return number;
}

void CCompactMacro::WriteTo(CMacro& macro) const
{
    macro.SetObjectType(m_objectType);
    macro.SetCommand(m_command);
    for (int n = 0; n < CMacro::kIndexCount; ++n)
        macro.SetIndex(n, m_indexes[static_cast<std::size_t>(n)]);
    macro.SetAddress(m_address);
    macro.EditValue().SetPlain(m_value);
}

CMacro CCompactMacro::ToMacro() const
{
    CMacro macro;
    WriteTo(macro);
    return macro;
}
