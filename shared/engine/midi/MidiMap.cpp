/*
 * Keeps one library map as a label and a file path, and reads the actionlists from the file only
 * when the map is applied to a device. The label is both the name shown and the key by which the
 * map's elements are found in the file again. Label answers and change notices leave through the
 * manager as batches of one macro.
 */
#include "engine/midi/MidiMap.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/midi/MidiDevice.h"
#include "engine/midi/MidiManager.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/text/CompareNoCase.h"
#include "utils/text/XmlLoading.h"

#include <tinyxml.h>

#include <filesystem>
#include <utility>

namespace {
constexpr std::int32_t kGetLabel = 15;
}

CMidiMap::CMidiMap(CMidiManager* manager, std::string path, bool user)
    : m_manager(manager)
    , m_path(std::move(path))
    , m_user(user)
{
}

std::string CMidiMap::GetShownName() const
{
    return m_user ? kUserPrefix + m_label : m_label;
}

void CMidiMap::ReadLabel(const TiXmlElement& element)
{
    if (const char* label = element.Attribute("label"))
        m_label = label;
}

void CMidiMap::SetLabel(const std::string& label)
{
    if (label == m_label)
        return;
    m_label = label;
    Notify(kNotifyLabel);
}

void CMidiMap::Notify(std::uint32_t id)
{
    if (!m_manager)
        return;
    CMacro macro(EObjectType::MidiMap, ECommand::Notify);
    macro.SetIndex0(m_manager->GetMapIndex(this));
    macro.SetValue(CArgument::CArgumentOfUnsigned(id));
    CMacroBatch batch;
    batch.Add(macro);
    m_manager->SendBatch(batch);
}

void CMidiMap::OnMacro(const CMacro& macro)
{
    if (macro.GetCommand() != kGetLabel || !m_manager)
        return;
    // Copying the query keeps its command and indices, so only the value differs in the answer.
    CMacro reply = macro;
    reply.SetValue(CArgument::CArgumentOfString(GetShownName()));
    CMacroBatch batch;
    batch.Add(reply);
    m_manager->SendBatch(batch);
}

void CMidiMap::ApplyTo(CMidiDevice& device) const
{
    // Cleared before anything can fail, so each early return below leaves the device empty instead
    // of with the previous map's lists.
    device.ClearActionlists();
    // With the error code, a failed check returns false instead of throwing and counts as a
    // missing file.
    std::error_code error;
    if (!std::filesystem::exists(m_path, error))
        return;
    TiXmlDocument document;
    SXmlLimits limits;
    limits.maxBytes = kXmlLibraryMaxBytes;
    if (!LoadXmlFile(document, m_path, limits, ""))
        return;
    const TiXmlElement* show = document.FirstChildElement("show");
    if (!show)
        return;
    for (const TiXmlElement* maps = show->FirstChildElement("midimaps"); maps;
         maps = maps->NextSiblingElement("midimaps"))
        for (const TiXmlElement* map = maps->FirstChildElement("midimap"); map;
             map = map->NextSiblingElement("midimap")) {
            // A missing attribute compares as an empty label, so it matches a map whose own label
            // is empty.
            const char* label = map->Attribute("label");
            if (std::string(label ? label : "") != m_label)
                continue;
            for (const TiXmlElement* list = map->FirstChildElement("actionlist"); list;
                 list = list->NextSiblingElement("actionlist"))
                device.ReadActionlist(*list);
        }
}

bool CMidiMap::IsBefore(const CMidiMap& a, const CMidiMap& b)
{
    // User "Zeta" comes before factory "Alpha"; names are compared only within the same kind.
    if (a.m_user != b.m_user)
        return a.m_user;
    return CompareNoCase(a.GetShownName(), b.GetShownName()) < 0;
}
