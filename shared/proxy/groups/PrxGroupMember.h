#pragma once
#include "proxy/Subject.h"

#include <cstdint>
#include <string>

class CMacro;
class CPrxGroup;

// The mirror of one member of a group: the fixture label it holds.
//
// User-interface thread only.
class CPrxGroupMember : public CSubject
{
public:
    explicit CPrxGroupMember(CPrxGroup* group) : m_group(group) {}

    void OnMacro(const CMacro& macro);

    std::string GetLabel() const { return m_label; }
    // Position in its group proxy; -1 without group.
    int32_t GetIndex() const;
    CPrxGroup* GetGroup() const { return m_group; }

private:
    std::string m_label;
    CPrxGroup* m_group;
};
