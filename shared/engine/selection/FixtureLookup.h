#pragma once
#include <cstdint>
#include <string>

class CFixtureSub;

// What the programmer, the groups, the fixture selection and the command
// line read of the patch: the fixture list (matrix layers first, then the
// patched fixtures), the entry list (the same, each patched fixture followed
// by its sub-fixtures) and the lookup of an entry by its label. The fixture
// manager answers it; tests answer it with a list of their own.
//
// Every position out of range gives null or -1.
class CFixtureLookup
{
public:
    virtual ~CFixtureLookup() = default;

    // The fixture list.
    virtual int32_t GetCount() const = 0;
    virtual CFixtureSub* GetFixture(int32_t position) const = 0;
    virtual int32_t GetIndex(const CFixtureSub* fixture) const = 0;

    // The sub-fixtures of one entry of the fixture list.
    virtual int32_t GetSubCount(const CFixtureSub* fixture) const = 0;
    virtual CFixtureSub* GetSub(const CFixtureSub* fixture, int32_t position) const = 0;

    // The entry list.
    virtual int32_t GetAllCount() const = 0;
    virtual CFixtureSub* GetAllItem(int32_t position) const = 0;
    virtual int32_t GetAllIndex(const CFixtureSub* entry) const = 0;

    // The first entry bearing the label, compared without regard to case:
    // matrix layers, then fixtures, then their sub-fixtures; null when none.
    virtual CFixtureSub* FindByLabel(const std::string& label) const = 0;
};
