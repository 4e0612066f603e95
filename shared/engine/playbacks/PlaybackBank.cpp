/*
 * Passes macros, ticks, beat steps and settings from the manager down to the eight playbacks of
 * one bank, and passes the playbacks' bundle and solo questions up to the manager. With a manager,
 * bundles and solos span its banks; without one, the same calls fall back to this bank's own
 * playbacks. The bank owns its playbacks, and each position keeps its object from construction to
 * destruction, so reading a show refills playbacks rather than replacing them. Changes travel
 * outward as macros carrying the bank index, and reach the dashboard only while it shows this
 * bank.
 */
#include "engine/playbacks/PlaybackBank.h"

#include "utils/log/SkippedItems.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/playbacks/Playback.h"
#include "engine/playbacks/PlaybackManager.h"
#include "engine/selection/SelectionPlayback.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/text/XmlAttributeText.h"

#include <tinyxml.h>

#include <charconv>

namespace {

// The integer attribute "index" of a playback element, when it is 0..7.
bool ReadPosition(const TiXmlElement* element, int32_t& position)
{
    // The whole text must be the number: "3" gives 3, while "3x", " 3" and "+3" fail, and "8"
    // parses but falls outside the range. On failure position keeps the caller's value.
    std::string text;
    if (QueryXmlAttributeText(element, "index", text) != 0)
        return false;
    int32_t value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    if (value < 0 || value >= CPlaybackBank::kPlaybackCount)
        return false;
    position = value;
    return true;
}

} // namespace

// A kind other than 0 becomes 1. The playbacks are given GetKind() rather than the raw argument,
// so bank and playbacks agree on it.
CPlaybackBank::CPlaybackBank(CPlaybackManager* manager, CEngine* engine, int32_t kind)
    : CEnginePart(manager, kind == 0 ? EObjectType::PlaybackBankFader : EObjectType::PlaybackBankButton),
      CBasePlaybackBank(kind == 0 ? 0 : 1),
      m_manager(manager),
      m_engine(engine)
{
    for (auto& playback : m_playbacks)
        playback = std::make_unique<CPlayback>(this, engine, GetKind());
}

CPlaybackBank::~CPlaybackBank()
{
    // The solos held here stop counting before the manager is forgotten.
    for (auto& playback : m_playbacks)
        if (playback->GetSolo() && m_manager)
            m_manager->SoloChanged(playback->GetBundle(), -1);
    // From here SoloChanged does nothing and GetIndex gives -1, so a playback that reports its
    // solo while being destroyed cannot be subtracted a second time.
    m_manager = nullptr;
    // The engine and the selection drop their references while the playbacks still exist; after
    // the loop below those pointers would dangle.
    if (m_engine) {
        m_engine->ForgetBank(this);
        if (CSelectionPlayback* selection = m_engine->GetSelectionPlayback())
            for (auto& playback : m_playbacks)
                selection->Remove(playback.get());
    }
    for (auto it = m_playbacks.rbegin(); it != m_playbacks.rend(); ++it) {
        // Its solo no longer counts anywhere.
        (*it)->SetParent(nullptr);
        it->reset();
    }
}

CPlayback* CPlaybackBank::GetPlayback(int32_t position) const
{
    if (position < 0 || position >= kPlaybackCount)
        return nullptr;
    return m_playbacks[static_cast<size_t>(position)].get();
}

int32_t CPlaybackBank::GetPosition(const CPlayback* playback) const
{
    // The pointer is only compared, not followed, so a caller may pass an address it is unsure of.
    // CPlaybackManager::LinkOf relies on this.
    for (int32_t i = 0; i < kPlaybackCount; ++i)
        if (m_playbacks[static_cast<size_t>(i)].get() == playback)
            return i;
    return -1;
}

int32_t CPlaybackBank::GetIndex() const
{
    // Looked up on every call because adding, removing or moving banks shifts the index. It is
    // also -1 while the manager's list does not hold this bank, as during construction.
    return m_manager ? m_manager->GetBankIndex(GetKind(), this) : -1;
}

void CPlaybackBank::OnMacro(const CMacro& macro)
{
    const int32_t type = macro.GetObjectType();
    if (type == EObjectType::PlaybackFader || type == EObjectType::PlaybackButton) {
        // Index 0 of the macro already chose this bank; index 1 is the position in it. A position
        // outside 0..7 drops the macro.
        if (CPlayback* playback = GetPlayback(macro.GetIndex1()))
            playback->OnMacro(macro);
        return;
    }
    switch (macro.GetCommand()) {
    case ECommand::GetLabel:
        Reply(macro, CArgument::CArgumentOfString(m_label));
        break;
    case ECommand::SetLabel:
        SetLabel(macro.GetValue().GetString());
        break;
    default:
        break;
    }
}

bool CPlaybackBank::IsShown() const
{
    return m_engine && m_manager && m_manager->IsLinked() && m_engine->GetShownBank(IsFader()) == GetIndex();
}

void CPlaybackBank::SetLabel(const std::string& label)
{
    // An unchanged label ends here, so it neither marks the show modified nor sends anything.
    if (label == m_label)
        return;
    m_label = label;
    m_modified = true;
    CMacro macro(GetObjectType(), ECommand::GetLabel);
    macro.SetIndex0(GetIndex());
    macro.SetValue(CArgument::CArgumentOfString(label));
    Notify(macro);
    if (IsShown())
        m_engine->DashboardBankLabelChanged(IsFader(), this);
}

void CPlaybackBank::RefreshDashboard(CPlayback* playback)
{
    if (IsShown())
        m_engine->RefreshDashboardPlayback(IsFader(), playback);
}

// ---------------------------------------------------------------------------
// Relays

void CPlaybackBank::SetStepPeriod(float seconds)
{
    m_stepPeriod = seconds;
    for (auto& playback : m_playbacks)
        playback->SetStepPeriod(seconds);
}

void CPlaybackBank::BeatStep(uint32_t step, float seconds)
{
    for (auto& playback : m_playbacks)
        playback->BeatStep(step, seconds);
}

void CPlaybackBank::BeatResync()
{
    for (auto& playback : m_playbacks)
        playback->BeatResync();
}

void CPlaybackBank::Tick(bool beatBreak, double seconds)
{
    for (auto& playback : m_playbacks)
        playback->Tick(beatBreak, seconds);
}

void CPlaybackBank::ReleaseForeground()
{
    for (auto& playback : m_playbacks)
        if (!playback->GetBackground())
            playback->Release();
}

void CPlaybackBank::ReleaseBundle(int32_t bundle, const CPlayback* except)
{
    // Bundle 0 means no bundle. Without this check, the playbacks that belong to none would
    // release each other.
    if (bundle == 0)
        return;
    if (m_manager) {
        m_manager->ReleaseBundle(bundle, except);
        return;
    }
    for (auto& playback : m_playbacks)
        if (playback.get() != except && playback->GetBundle() == bundle)
            playback->Release();
}

bool CPlaybackBank::IsBundleSoloed(int32_t bundle) const
{
    // The manager answers from its counts. Without one no counts are kept, so the solo flags
    // themselves are searched.
    if (m_manager)
        return m_manager->IsBundleSoloed(bundle);
    for (const auto& playback : m_playbacks)
        if (playback->GetSolo() && playback->GetBundle() == bundle)
            return true;
    return false;
}

void CPlaybackBank::SoloChanged(int32_t bundle, int32_t delta)
{
    if (m_manager)
        m_manager->SoloChanged(bundle, delta);
}

// ---------------------------------------------------------------------------
// Modified and show file

bool CPlaybackBank::IsModified() const
{
    if (m_modified)
        return true;
    for (const auto& playback : m_playbacks)
        if (playback->IsModified())
            return true;
    return false;
}

void CPlaybackBank::SetModified(bool modified)
{
    m_modified = modified;
    // Clearing has to reach the playbacks, since IsModified also asks them. Setting marks the bank
    // alone, which is enough for IsModified to return true.
    if (!modified)
        for (auto& playback : m_playbacks)
            playback->SetModified(false);
}

void CPlaybackBank::ReadXml(const TiXmlElement* element, CSkippedItems* unplaced)
{
    if (!element)
        return;
    std::string label;
    if (QueryXmlAttributeText(element, "label", label) == 0)
        SetLabel(label);
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        // Children are placed by their index, not by their order or element name. If two share an
        // index, both are read into the same playback, the later one last.
        int32_t position = -1;
        if (ReadPosition(child, position)) {
            m_playbacks[static_cast<size_t>(position)]->ReadXml(child);
        } else if (unplaced) {
            const char* index = child->Attribute("index");
            unplaced->Add(index ? index : "");
        }
    }
    // SetLabel and the reading above can raise modified flags; a bank just read counts as
    // unchanged.
    SetModified(false);
    CMacro macro(GetObjectType(), ECommand::Notify);
    macro.SetIndex0(GetIndex());
    macro.SetValue(CArgument::CArgumentOfUnsigned(NOTIFY_LIST));
    Notify(macro);
}

void CPlaybackBank::WriteXml(TiXmlElement* element)
{
    element->SetAttribute("label", m_label);
    for (auto& playback : m_playbacks) {
        // Skipping playbacks leaves gaps in the sequence, which is why ReadXml goes by the index
        // attribute.
        if (!playback->HasContent())
            continue;
        auto* child = new TiXmlElement("playback");
        playback->WriteXml(child);
        // The parent element takes ownership of the child, so it is not deleted here.
        element->LinkEndChild(child);
    }
    SetModified(false);
}
