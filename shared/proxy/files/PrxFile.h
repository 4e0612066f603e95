#pragma once
#include "proxy/Subject.h"
#include "utils/log/BaseFile.h"

#include <cstdint>
#include <initializer_list>

class CMacro;
class CPrxFileBrowser;

// One entry of the browsed folder as the user interface sees it.
class CPrxFile : public CSubject, public CBaseFile
{
public:
    explicit CPrxFile(CPrxFileBrowser* owner);
    ~CPrxFile() override;

    // A macro of the entry object type at this entry's position.
    void OnMacro(const CMacro& macro);
    // The position in the owner's list, -1 when not listed.
    int GetIndex() const;

private:
    void Request(const CMacro& macro, std::initializer_list<int32_t> commands);

    CPrxFileBrowser* m_owner;
};
