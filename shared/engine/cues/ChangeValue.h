#pragma once
#include "utils/argument/Argument.h"

#include <array>
#include <cstddef>
#include <cstdint>

// A cue change's value in less than half a value's room. A show keeps a
// value in every change, and nearly all of them are a level or one colour:
// a value of a kind whose copy takes only the kind, the four floats and the
// value area (CArgument::IsPlainKind), whose area is zero past the first
// colour, is held inline. Any other value (a text, a shape, four colours) is
// held whole in a block of its own and edited there, exactly as before.
//
// Get answers what a copy of the held value would be, and With lends the
// value itself (or, held inline, an equal one) for reading in place.
class CChangeValue
{
public:
    // The bytes of the value area held inline: one fixture colour.
    static constexpr std::size_t kInlineArea = 16;

    // An empty value, as a new CArgument.
    CChangeValue();
    explicit CChangeValue(const CArgument& value);
    CChangeValue(const CChangeValue& other);
    CChangeValue(CChangeValue&& other) noexcept;
    CChangeValue& operator=(const CChangeValue& other);
    CChangeValue& operator=(CChangeValue&& other) noexcept;
    ~CChangeValue();

    // As assigning the value to a CArgument holding this one.
    void Assign(const CArgument& value);
    CChangeValue& operator=(const CArgument& value)
    {
        Assign(value);
        return *this;
    }

    // A copy of the held value.
    CArgument Get() const;
    std::int32_t GetKind() const { return m_whole ? m_full->GetKind() : m_kind; }
    bool Differs(const CArgument& other) const;
    void SetMinimum(float minimum);
    // Whether the value lives in a block of its own.
    bool IsHeldWhole() const { return m_whole; }

    // Calls `read` with the held value, or an equal one made for the call.
    template <typename Read>
    decltype(auto) With(Read&& read) const
    {
        if (m_whole)
            return read(static_cast<const CArgument&>(*m_full));
        const CArgument value = Get();
        return read(value);
    }
    // Calls `edit` with the value to change in place: the result is held
    // inline again when it can be.
    template <typename Edit>
    void Change(Edit&& edit)
    {
        CArgument* value = Whole();
        edit(*value);
        Settle();
    }

private:
    // Whether the value's plain part fits inline.
    static bool FitsInline(const CArgument::SPlain& plain);
    void PutInline(const CArgument::SPlain& plain);
    void GetInline(CArgument::SPlain& plain) const;
    // The value held whole, made from the inline part when it was not.
    CArgument* Whole();
    // Back to the inline form when the whole value fits it.
    void Settle();
    void Drop() noexcept;
    // The kind and the four floats, whichever form the other holds.
    void CopyPlainFields(const CChangeValue& other) noexcept;

    // The plain part of a value held inline, the area cut short.
    std::int32_t m_kind = ArgumentKind::Unknown;
    float m_value = 0.0f;
    float m_minimum = 0.0f;
    float m_maximum = 1.0f;
    float m_third = 0.5f;
    bool m_whole = false;
    union {
        alignas(8) std::array<unsigned char, kInlineArea> m_area{};
        // While m_whole: the value, owned.
        CArgument* m_full;
    };
};
