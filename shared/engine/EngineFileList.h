#pragma once
#include "engine/EnginePart.h"
#include "engine/Macro.h"
#include "engine/vocabulary/Command.h"
#include "utils/argument/Argument.h"
#include "utils/log/LogMessage.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// An engine list of files read from a folder: the entries in their order,
// the list's count and Refresh (which reads the folder again with Load),
// and the entries' own macros handed on by index. The list's object type
// carries its notices; its entries' type addresses an entry at index 0.
//
// Engine thread only.
template <class TEntry>
class CEngineFileList : public CEnginePart
{
public:
    void OnMacro(const CMacro& macro) override;

    // Empties the list and reads the folder again.
    virtual void Load() = 0;
    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_entries.size()); }
    std::int32_t IndexOf(const TEntry* entry) const
    {
        const auto found = std::find(m_entries.begin(), m_entries.end(), entry);
        return found == m_entries.end() ? -1 : static_cast<std::int32_t>(found - m_entries.begin());
    }
    void EmitNotify(std::uint32_t id)
    {
        CMacro macro(m_listType, ECommand::Notify);
        macro.SetValue(CArgument::CArgumentOfUnsigned(id));
        Notify(macro);
    }

protected:
    CEngineFileList(CEnginePart* parent, std::int32_t listType, std::int32_t entryType)
        : CEnginePart(parent, listType)
        , m_listType(listType)
        , m_entryType(entryType)
    {
    }

    TEntry* GetEntry(std::uint32_t index) const { return index < m_entries.size() ? m_entries[index] : nullptr; }
    // Makes the folder when it is missing; a failure is logged under the source.
    static void CreateFolder(const std::filesystem::path& folder, const char* logSource)
    {
        std::error_code error;
        if (std::filesystem::is_directory(folder, error))
            return;
        std::filesystem::create_directories(folder, error);
        if (error)
            LogMessage(logSource, "Failed to create directory: " + folder.string(), 1);
    }

    std::vector<TEntry*> m_entries;

private:
    std::int32_t m_listType;
    std::int32_t m_entryType;
};

template <class TEntry>
void CEngineFileList<TEntry>::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() == m_entryType) {
        if (macro.GetIndex0() >= 0)
            if (TEntry* entry = GetEntry(static_cast<std::uint32_t>(macro.GetIndex0())))
                entry->OnMacro(macro);
        return;
    }
    if (macro.GetObjectType() != m_listType)
        return;
    switch (macro.GetCommand()) {
    case ECommand::GetCount:
        Reply(macro, CArgument::CArgumentOfUnsigned(GetCount()));
        break;
    case ECommand::Refresh:
        Load();
        break;
    default:
        break;
    }
}
