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
    // for files of the wanted kind whether it matches and is read-only. In a
    // browser's list, a show file is read later, by the browser's classifier
    // (IsClassificationPending); a lone entry reads it at once.
    void SetPath(const std::string& path);
    // The position in the browser's list; -1 without a browser or unlisted.
    int GetIndex() const;

    // The show file is still to be read; the answers to the user interface
    // are "no match, writable" until it is.
    bool IsClassificationPending() const { return m_classificationPending; }
    // Takes the classification; when it changes what was told, the user
    // interface is told to ask again.
    void ApplyClassification(bool matches, bool readOnly);
    // These read a pending show file at once.
    bool MatchesFilter() const;
    bool IsReadOnly() const;

private:
    void Classify();
    void EnsureClassified() const;

    bool m_classificationPending = false;

    CFileBrowser* m_browser;
    EditionNameTest m_isEditionName;
};
