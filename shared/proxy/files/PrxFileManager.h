#pragma once
#include "engine/files/BaseFileManager.h"
#include "proxy/Subject.h"

#include <string>

class CMacro;
class CProxy;

// The file manager as the user interface sees it: the show path, the load
// progress and the sections chosen for an import, and the operator's show
// requests. User-interface thread only.
class CPrxFileManager : public CSubject, public CBaseFileManager
{
public:
    explicit CPrxFileManager(CProxy* hub);
    ~CPrxFileManager() override = default;

    // A macro of the file manager's object type from the engine.
    void OnMacro(const CMacro& macro);

    void Load(const std::string& path);
    void Import(const std::string& path);
    void SaveAs(const std::string& path);
    void New();
    void SetSections(const std::string& letters);

    std::string GetPath() const { return m_path; }

private:
    void Request(int32_t command, const std::string& text, bool withText);

    CProxy* m_hub;
    std::string m_path;
};
