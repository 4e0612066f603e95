#pragma once
#include "engine/EnginePart.h"
#include "utils/log/BaseFile.h"

#include <functional>
#include <string>

class CFileBrowser;

// Tells whether a name is that of one of the program's editions; show files
// written by an edition carry its name.
using EditionNameTest = std::function<bool(const std::string& name)>;

// One entry of the browsed folder, or, without a browser, one file examined
// on its own (whether a show file is read-only, before it is written).
class CFile : public CEnginePart, public CBaseFile
{
public:
    // The browser owns the entry and gives it its extension and edition
    // test; a lone entry takes the edition test given here.
    explicit CFile(CFileBrowser* browser, EditionNameTest isEditionName = {});
    // Tells the user interface that the entry is gone, with its position
    // (-1 once it is out of the list).
    ~CFile() override;

    void OnMacro(const CMacro& macro) override;

    // Examines the path: folder or file, size, time of the last change, and
    // for files of the wanted kind whether it matches and is read-only.
    void SetPath(const std::string& path);
    // The position in the browser's list; -1 without a browser or unlisted.
    int GetIndex() const;

private:
    void Classify();

    CFileBrowser* m_browser;
    EditionNameTest m_isEditionName;
};
