/*
 * Keeps one argument value in either of two forms, told apart by m_whole: the kind, four floats
 * and 16 area bytes inline, or a CArgument on the heap that this object owns. Edits the inline
 * form cannot take go through Whole, which builds the heap value, and then Settle, which folds it
 * back when it fits. The area and the pointer share storage, so m_whole has to change together
 * with them.
 */
#include "engine/cues/ChangeValue.h"

#include <algorithm>
#include <cstring>
#include <utility>

static_assert(CChangeValue::kInlineArea <= CArgument::kValueAreaSize);

CChangeValue::CChangeValue() = default;

CChangeValue::CChangeValue(const CArgument& value)
{
    Assign(value);
}

CChangeValue::CChangeValue(const CChangeValue& other)
{
    *this = other;
}

CChangeValue::CChangeValue(CChangeValue&& other) noexcept
{
    *this = std::move(other);
}

CChangeValue& CChangeValue::operator=(const CChangeValue& other)
{
    // Without this check a self-assignment would free the block it is about to use.
    if (this == &other)
        return *this;
    if (!other.m_whole) {
        Drop();
        CopyPlainFields(other);
        m_area = other.m_area;
        return *this;
    }
    // A copy of a value held whole is what copying that value gives.
    CArgument* copy = new CArgument(*other.m_full);
    // The copy is made before the old value is dropped, so a failed allocation leaves this object
    // as it was.
    Drop();
    m_whole = true;
    m_full = copy;
    Settle();
    return *this;
}

CChangeValue& CChangeValue::operator=(CChangeValue&& other) noexcept
{
    if (this == &other)
        return *this;
    Drop();
    CopyPlainFields(other);
    m_whole = other.m_whole;
    if (m_whole) {
        m_full = other.m_full;
        // The block has changed owner: with m_whole cleared, the source's destructor no longer
        // deletes it.
        other.m_whole = false;
        other.m_area = {};
    } else {
        m_area = other.m_area;
    }
    return *this;
}

void CChangeValue::CopyPlainFields(const CChangeValue& other) noexcept
{
    m_kind = other.m_kind;
    m_value = other.m_value;
    m_minimum = other.m_minimum;
    m_maximum = other.m_maximum;
    m_third = other.m_third;
}

CChangeValue::~CChangeValue()
{
    Drop();
}

void CChangeValue::Drop() noexcept
{
    if (m_whole) {
        delete m_full;
        m_whole = false;
        m_area = {};
    }
}

bool CChangeValue::FitsInline(const CArgument::SPlain& plain)
{
    if (!CArgument::IsPlainKind(plain.kind))
        return false;
    // With 16 bytes kept, a non-zero byte at offset 16 or later would be lost, so such a value
    // does not fit.
    return std::all_of(plain.area.begin() + kInlineArea, plain.area.end(),
                       [](unsigned char byte) { return byte == 0; });
}

void CChangeValue::PutInline(const CArgument::SPlain& plain)
{
    m_kind = plain.kind;
    m_value = plain.value;
    m_minimum = plain.minimum;
    m_maximum = plain.maximum;
    m_third = plain.third;
    std::memcpy(m_area.data(), plain.area.data(), kInlineArea);
}

void CChangeValue::GetInline(CArgument::SPlain& plain) const
{
    plain.kind = m_kind;
    plain.value = m_value;
    plain.minimum = m_minimum;
    plain.maximum = m_maximum;
    plain.third = m_third;
    plain.area = {};
    std::memcpy(plain.area.data(), m_area.data(), kInlineArea);
}

void CChangeValue::Assign(const CArgument& value)
{
    // The shortcut spares an allocation, but only from the inline form; a value held whole is
    // assigned in its block, then settled.
    if (!m_whole && CArgument::IsPlainKind(value.GetKind())) {
        // Assigning a value of such a kind takes its whole plain part.
        CArgument::SPlain plain;
        value.GetPlain(plain);
        if (FitsInline(plain)) {
            PutInline(plain);
            return;
        }
    }
    Change([&](CArgument& held) { held = value; });
}

CArgument CChangeValue::Get() const
{
    if (m_whole)
        return *m_full;
    CArgument value;
    CArgument::SPlain plain;
    GetInline(plain);
    value.SetPlain(plain);
    return value;
}

bool CChangeValue::Differs(const CArgument& other) const
{
    return With([&](const CArgument& held) { return CArgument::Differs(other, held); });
}

void CChangeValue::SetMinimum(float minimum)
{
    // Both forms have a minimum, so an inline value needs no block for this edit.
    if (m_whole)
        m_full->SetMinimum(minimum);
    else
        m_minimum = minimum;
}

CArgument* CChangeValue::Whole()
{
    if (m_whole)
        return m_full;
    CArgument::SPlain plain;
    GetInline(plain);
    auto* whole = new CArgument();
    whole->SetPlain(plain);
    m_whole = true;
    m_full = whole;
    return whole;
}

void CChangeValue::Settle()
{
    if (!m_whole)
        return;
    CArgument::SPlain plain;
    m_full->GetPlain(plain);
    // A value of another kind keeps what its own kind ignores, as a value
    // edited in place would: it stays whole.
    if (!FitsInline(plain))
        return;
    // PutInline writes over the storage of m_full, so the block is deleted first.
    delete m_full;
    m_whole = false;
    PutInline(plain);
}
