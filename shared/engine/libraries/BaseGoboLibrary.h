#pragma once
#include <string>

// What a gobo library is on both sides: the folder it was read from, and the
// key prefix and label of its "library.txt". Its name is the last component
// of the folder path.
class CBaseGoboLibrary
{
public:
    // How reading "library.txt" went.
    enum class ETextResult
    {
        Missing,  // no such file: the library keeps no gobos
        TooShort, // fewer than two non-empty lines: prefix and label stay
        Read,     // prefix and label taken
    };

    explicit CBaseGoboLibrary(std::string folder = std::string());
    CBaseGoboLibrary(const CBaseGoboLibrary&) = delete;
    CBaseGoboLibrary& operator=(const CBaseGoboLibrary&) = delete;
    virtual ~CBaseGoboLibrary() = default;

    std::string GetName() const;
    std::string GetPrefix() const { return m_prefix; }
    const std::string& GetLabel() const { return m_label; }
    const std::string& GetFolder() const { return m_folder; }
    void SetFolder(const std::string& folder) { m_folder = folder; }

protected:
    // Reads "library.txt" of the folder: the value of its first non-empty
    // line becomes the key prefix, of the second the label.
    ETextResult ReadLibraryText();

private:
    std::string m_label;
    std::string m_prefix;
    std::string m_folder;
};
