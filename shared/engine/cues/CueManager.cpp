#include "engine/cues/CueManager.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/cues/Cuelist.h"
#include "engine/selection/SelectionCuelist.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/log/LogMessage.h"
#include "utils/text/CompareNoCase.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

constexpr uint32_t kNotifyRemoved = 113;
constexpr const char* kDefaultPrefix = "CueList";

std::string Numbered(const std::string& prefix, int counter)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02i", counter);
    return prefix + text;
}

} // namespace

CCueManager::CCueManager(CEnginePart* parent, CEngine* engine, COptions* options)
    : CEnginePart(parent, EObjectType::CueManager), m_engine(engine), m_options(options)
{
}

CCueManager::~CCueManager()
{
    SendNotification(NOTIFY_RELEASE);
    m_retired.clear();
    SendNotification(NOTIFY_CLEAR);
    DeleteAll();
    SendNotification(NOTIFY_LIST);
    m_modified = true;
}

void CCueManager::Link(CFixtureManager* fixtures, CSelectionFixture* fixtureSelection,
                       CSelectionCuelist* cuelistSelection)
{
    m_fixtures = fixtures;
    m_fixtureSelection = fixtureSelection;
    m_cuelistSelection = cuelistSelection;
}

void CCueManager::Unlink()
{
    m_fixtures = nullptr;
    m_fixtureSelection = nullptr;
    m_cuelistSelection = nullptr;
}

void CCueManager::SendNotification(uint32_t number, int32_t index0)
{
    CMacro macro(EObjectType::CueManager, ECommand::Notify);
    macro.SetIndex0(index0);
    macro.SetValue(CArgument::CArgumentOfUnsigned(number));
    Notify(macro);
}

// ---------------------------------------------------------------------------
// The list

CCuelist* CCueManager::GetCuelist(int32_t position) const
{
    if (position < 0 || static_cast<size_t>(position) >= m_cuelists.size())
        return nullptr;
    return m_cuelists[static_cast<size_t>(position)].get();
}

int32_t CCueManager::IndexOf(const CCuelist* cuelist) const
{
    for (size_t i = 0; i < m_cuelists.size(); ++i)
        if (m_cuelists[i].get() == cuelist)
            return static_cast<int32_t>(i);
    return -1;
}

CCuelist* CCueManager::FromPart(CEnginePart* part) const
{
    if (!part || part->GetObjectType() != EObjectType::CueList)
        return nullptr;
    return static_cast<CCuelist*>(part);
}

CCuelist* CCueManager::FindCuelist(const std::string& label) const
{
    for (const auto& cuelist : m_cuelists)
        if (CompareNoCase(cuelist->GetLabel(), label) == 0)
            return cuelist.get();
    return nullptr;
}

std::string CCueManager::MakeUniqueLabel(const std::string& requested, const std::string& prefix) const
{
    if (requested.empty()) {
        for (int counter = 1;; ++counter) {
            std::string label = Numbered(prefix, counter);
            if (!FindCuelist(label))
                return label;
        }
    }
    if (!FindCuelist(requested))
        return requested;
    std::string label = requested + " - Copy";
    for (int counter = 2; FindCuelist(label); ++counter)
        label = requested + " - Copy (" + std::to_string(counter) + ")";
    return label;
}

std::string CCueManager::GetDefaultLabel() const
{
    return MakeUniqueLabel(std::string(), kDefaultPrefix);
}

CCuelist* CCueManager::CreateCuelist(const std::string& label, int32_t position, bool silent)
{
    auto made = std::make_unique<CCuelist>(m_engine, this, m_fixtures, m_options,
                                           MakeUniqueLabel(label, kDefaultPrefix), EObjectType::CueList);
    CCuelist* cuelist = made.get();
    cuelist->SetIndexLookup([this](const CCuelist* which) { return IndexOf(which); });
    cuelist->SetUniqueLabel([this](const std::string& wanted) { return MakeUniqueLabel(wanted, kDefaultPrefix); });
    if (position > 0 && static_cast<size_t>(position) < m_cuelists.size())
        m_cuelists.insert(m_cuelists.begin() + position, std::move(made));
    else
        m_cuelists.push_back(std::move(made));
    if (!silent) {
        SendNotification(NOTIFY_LIST);
        SetModified(true);
    }
    SelectOnly(cuelist);
    return cuelist;
}

CCuelist* CCueManager::AddAndStore(const std::string& label)
{
    CCuelist* cuelist = CreateCuelist(label, -1, false);
    cuelist->AddCue(-1, true, false);
    return cuelist;
}

void CCueManager::Dispose(std::unique_ptr<CCuelist> cuelist)
{
    if (!cuelist)
        return;
    if (!cuelist->IsTicking())
        return; // freed here
    // Its tick is still on the stack: the playbacks and selections let go
    // of it now, and it is freed at the start of the next tick.
    if (m_engine)
        m_engine->ForgetCuelist(cuelist.get());
    m_retired.push_back(std::move(cuelist));
}

void CCueManager::RemoveCuelist(CCuelist* cuelist)
{
    const int32_t position = IndexOf(cuelist);
    if (position < 0)
        return;
    std::unique_ptr<CCuelist> taken = std::move(m_cuelists[static_cast<size_t>(position)]);
    m_cuelists.erase(m_cuelists.begin() + position);
    Dispose(std::move(taken));
    SendNotification(kNotifyRemoved, position);
    SetModified(true);
}

bool CCueManager::MoveCuelist(CCuelist* cuelist, int32_t delta)
{
    int32_t position = IndexOf(cuelist);
    if (position < 0 || delta == 0 || delta >= kMaxMove || delta <= -kMaxMove)
        return false;
    const int32_t step = delta > 0 ? 1 : -1;
    bool moved = false;
    for (int32_t i = 0; i < std::abs(delta); ++i) {
        const int32_t other = position + step;
        if (other < 0 || other >= GetCount())
            break;
        std::swap(m_cuelists[static_cast<size_t>(position)], m_cuelists[static_cast<size_t>(other)]);
        position = other;
        moved = true;
    }
    if (!moved)
        return false;
    SetModified(true);
    SendNotification(NOTIFY_LIST);
    AnnounceSelectionCount();
    return true;
}

void CCueManager::DeleteAll()
{
    while (!m_cuelists.empty()) {
        std::unique_ptr<CCuelist> taken = std::move(m_cuelists.back());
        m_cuelists.pop_back();
        Dispose(std::move(taken));
    }
}

void CCueManager::Clear()
{
    SendNotification(NOTIFY_CLEAR);
    DeleteAll();
    SendNotification(NOTIFY_LIST);
    SetModified(true);
}

void CCueManager::RemoveAll()
{
    m_retired.clear();
    if (m_cuelists.empty())
        return;
    SendNotification(NOTIFY_CLEAR);
    DeleteAll();
    SendNotification(NOTIFY_LIST);
}

void CCueManager::ReleaseAll()
{
    for (size_t i = 0; i < m_cuelists.size(); ++i)
        m_cuelists[i]->Release();
}

void CCueManager::SelectOnly(CCuelist* cuelist)
{
    if (!m_cuelistSelection)
        return;
    m_cuelistSelection->Clear(true);
    m_cuelistSelection->Add(cuelist, true, true);
}

void CCueManager::AnnounceSelectionCount()
{
    if (m_cuelistSelection)
        m_cuelistSelection->AnnounceCount();
}

// ---------------------------------------------------------------------------
// Changes

bool CCueManager::IsModified() const
{
    if (m_modified)
        return true;
    return std::any_of(m_cuelists.begin(), m_cuelists.end(), [](const auto& cuelist) { return cuelist->IsModified(); });
}

void CCueManager::SetModified(bool modified)
{
    if (modified == IsModified())
        return;
    m_modified = modified;
    if (!modified)
        for (const auto& cuelist : m_cuelists)
            cuelist->SetModified(false);
    SendNotification(NOTIFY_MODIFIED);
}

// ---------------------------------------------------------------------------
// The run and the relays

void CCueManager::ResetFrameFlags(bool value)
{
    m_retired.clear();
    for (const auto& cuelist : m_cuelists)
        cuelist->SetTicked(value);
}

void CCueManager::PaletteChanged(uint32_t palette)
{
    // Palette numbers run to 255; anything larger names none.
    constexpr uint32_t kPaletteNumbers = 256;
    if (palette >= kPaletteNumbers)
        return;
    if (m_changedPalettes.size() < kPaletteNumbers)
        m_changedPalettes.resize(kPaletteNumbers, false);
    m_changedPalettes[palette] = true;
    m_anyPaletteChanged = true;
}

void CCueManager::RefreshPaletteValues()
{
    if (!m_anyPaletteChanged)
        return;
    for (const auto& cuelist : m_cuelists)
        cuelist->RefreshPaletteValues(m_changedPalettes);
    m_changedPalettes.assign(m_changedPalettes.size(), false);
    m_anyPaletteChanged = false;
}

void CCueManager::FixturesChanged(CFixtureSub* fixture)
{
    for (const auto& cuelist : m_cuelists)
        cuelist->RefreshTargets(fixture, true);
}

void CCueManager::FixtureRemoved(CFixtureSub* fixture)
{
    for (const auto& cuelist : m_cuelists)
        cuelist->ForgetFixture(fixture);
}

void CCueManager::RefreshActionTasks()
{
    for (const auto& cuelist : m_cuelists)
        cuelist->ResolveActionReferences();
}

// ---------------------------------------------------------------------------
// The show file

void CCueManager::WriteXml(TiXmlElement* section)
{
    if (!section)
        return;
    for (const auto& cuelist : m_cuelists) {
        auto* element = new TiXmlElement("cuelist");
        cuelist->WriteXml(element);
        section->LinkEndChild(element);
    }
    SetModified(false);
}

void CCueManager::ReadXml(const TiXmlElement* section)
{
    if (!section)
        return;
    bool made = false;
    for (const TiXmlNode* child = section->FirstChild(); child; child = child->NextSibling()) {
        CCuelist* cuelist = CreateCuelist(std::string(), -1, true);
        cuelist->ReadXml(child);
        made = true;
    }
    if (made)
        SendNotification(NOTIFY_LIST);
    SetModified(false);
}

// ---------------------------------------------------------------------------
// Macros

void CCueManager::OnMacro(const CMacro& macro)
{
    switch (macro.GetObjectType()) {
    case EObjectType::CueManager:
        HandleManagerMacro(macro);
        break;
    case EObjectType::CueList:
    case EObjectType::Cue:
    case EObjectType::CueTarget:
    case EObjectType::CueStream:
    case EObjectType::CueChange:
    case EObjectType::CueAction:
    case EObjectType::CueActionTask:
        if (CCuelist* cuelist = GetCuelist(macro.GetIndex0()))
            cuelist->OnMacro(macro);
        break;
    default:
        break;
    }
}

void CCueManager::HandleManagerMacro(const CMacro& macro)
{
    const CArgument value = macro.GetValue();
    switch (macro.GetCommand()) {
    case ECommand::GetCount:
        Reply(macro, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(GetCount())));
        break;
    case ECommand::Clear:
        Clear();
        break;
    case ECommand::Add:
        CreateCuelist(value.GetString(), macro.GetIndex0(), false);
        break;
    case ECommand::AddAndStore:
        AddAndStore(value.GetString());
        break;
    case ECommand::Remove:
        if (value.GetKind() == ArgumentKind::Unsigned)
            RemoveCuelist(GetCuelist(static_cast<int32_t>(std::min<uint32_t>(value.GetUnsigned(), INT32_MAX))));
        else if (value.GetKind() == ArgumentKind::String)
            RemoveCuelist(FindCuelist(value.GetString()));
        break;
    case ECommand::Move: {
        // Truncated toward zero; a value that is no finite number, or lies
        // beyond the range of a move, moves nothing.
        const float places = value.GetFloat();
        if (!std::isfinite(places) || std::fabs(places) >= static_cast<float>(kMaxMove))
            break;
        MoveCuelist(GetCuelist(macro.GetIndex0()), static_cast<int32_t>(places));
        break;
    }
    case ECommand::ReleaseAll:
        ReleaseAll();
        break;
    default:
        break;
    }
}
