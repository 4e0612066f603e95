#pragma once
#include <cstdint>

class CFixtureSub;

// The selected fixtures and sub-fixtures the programmer works on, in
// selection order. The fixture selection answers it.
class CSelectedItems
{
public:
    virtual ~CSelectedItems() = default;
    virtual uint32_t GetCount() const = 0;
    // Null past the end.
    virtual CFixtureSub* GetFixture(uint32_t position) const = 0;
};
