/*
 * Keeps the models of one personality library in an owned list, fills that list through a loader,
 * and edits, announces and saves it. LoadNow waits for the loader, LoadInBackground leaves it to
 * Poll; both paths meet in TakeFromLoader, which hands the models to SetModels and so ends in
 * state 1. A model added or removed by command sets the modified mark, which Save clears after a
 * successful write. Macros enter at OnMacro, which passes model-level types on by index 1 and
 * answers the manufacturer's own commands in one batch. Label and user flag together decide the
 * file path.
 */
#include "engine/personality/PersManufacturer.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/personality/ExportProfile.h"
#include "engine/personality/PersFileName.h"
#include "engine/personality/PersManager.h"
#include "engine/personality/PersMode.h"
#include "engine/personality/PersModel.h"
#include "engine/personality/PersonalityXml.h"
#include "engine/personality/ThreadManufacturer.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/digest/DigestBuilder.h"
#include "utils/log/LogMessage.h"
#include "utils/text/CompareNoCase.h"
#include "utils/time/Clock.h"
#include "utils/text/XmlWriting.h"

#include <SDL.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{
const char* const kLogSource = "PersonalityManufacturer";

void Log(const std::string& text)
{
    LogMessage(kLogSource, text, 1);
}

// Both ranges include their ends: 6 and 18 pass, 19 to 21 fall in the gap and fail.
bool IsPersonalityType(int32_t type)
{
    return (type >= 6 && type <= 18) || (type >= 22 && type <= 33);
}
} // namespace

CPersManufacturer::CPersManufacturer(CPersManager* manager, CColourManager* colourManager,
                                     CGoboManager* goboManager, std::string extension)
    : CEnginePart(manager, EObjectType::PersManufacturer), m_manager(manager), m_colourManager(colourManager),
      m_goboManager(goboManager), m_extension(std::move(extension))
{
}

// The loader was given this object at its start, so it has to be gone before the models and the
// members are.
CPersManufacturer::~CPersManufacturer()
{
    m_loader.reset();
    DeleteModels();
}

// Sends no list notification and sets no modified mark; that is left to the caller.
// ForgetPersonality runs while the model is still in the list, so its index can still be found,
// and the pointer leaves the list before the delete.
void CPersManufacturer::DeleteModels()
{
    while (!m_models.empty())
    {
        CPersModel* model = m_models.back();
        ForgetPersonality(model);
        m_models.pop_back();
        delete model;
    }
}

// Follows m_user, so a changed user flag makes later file paths resolve in the other group's
// folder.
std::string CPersManufacturer::GetGroupFolder() const
{
    return m_manager ? m_manager->GetGroupFolder(m_user) : std::string();
}

std::string CPersManufacturer::GetFilePath(const std::string& extension) const
{
    return PersFileName::ResolveInFolder(GetGroupFolder(), m_label, extension);
}

// The checks run from cheap to costly, and m_label changes last. A refusal at any step leaves
// label and file name as they were.
void CPersManufacturer::SetLabel(const std::string& wanted, bool quiet)
{
    std::string label = wanted;
    // The swap comes before the comparison, so asking for a label that differs from the present
    // one in the kind of quote alone counts as no change.
    std::replace(label.begin(), label.end(), '"', '\'');
    if (label == m_label)
        return;
    // The quiet form skips the clash check, the file rename, the notification and the modified
    // mark.
    if (quiet)
    {
        m_label = label;
        return;
    }
    if (m_manager)
    {
        for (int i = 0; i < m_manager->GetCount(); ++i)
        {
            const CPersManufacturer* other = m_manager->GetManufacturer(i);
            // Letter case counts here: a file named in another case can be
            // taken for the manufacturer's own.
            if (other != this && other->GetUser() == m_user && CompareNoCase(other->GetLabel(), label) == 0)
            {
                Log("Manufacturer \"" + label + "\" exists already, the label stays \"" + m_label + "\"");
                return;
            }
        }
    }
    if (m_user)
    {
        const std::string folder = GetGroupFolder();
        if (!PersFileName::IsSafeLabel(label))
        {
            Log("Not a file name: \"" + label + "\", the label stays \"" + m_label + "\"");
            return;
        }
        const std::string target = (fs::path(folder) / (label + "." + m_extension)).string();
        // m_label still holds the old label here, so this resolves to the present file. Without
        // such a file there is nothing to rename and the label alone changes.
        const std::string source = GetFilePath(m_extension);
        std::error_code ec;
        if (!source.empty() && fs::exists(source, ec))
        {
            // On a file system that ignores letter case, renaming "Spot.xml" to "SPOT.xml" finds
            // the target already there, as the same file. Such a rename must not be refused as a
            // clash.
            const bool sameFile = CompareNoCase(fs::path(source).filename().string(),
                                                fs::path(target).filename().string()) == 0;
            if (fs::exists(target, ec) && !sameFile)
            {
                Log("File exists already: " + target + ", the label stays \"" + m_label + "\"");
                return;
            }
            fs::rename(source, target, ec);
            if (ec)
            {
                Log("Failed to rename " + source + " to " + target + ", the label stays \"" + m_label + "\"");
                return;
            }
        }
    }
    // Set after the rename, because GetFilePath builds the path from the label: an earlier change
    // would point to a missing file if the rename failed.
    m_label = label;
    SendNotification(NOTIFY_LABEL);
    SetModified(true);
}

// Changes the flag and, unless quiet, announces it. No file is moved and the modified mark stays
// as it is.
void CPersManufacturer::SetUser(bool user, bool quiet)
{
    if (user == m_user)
        return;
    m_user = user;
    if (!quiet)
        SendNotification(NOTIFY_USER);
}

// Stores and announces the number; it neither starts a load nor drops models.
void CPersManufacturer::SetState(uint32_t state)
{
    if (state == m_state)
        return;
    m_state = state;
    SendNotification(NOTIFY_STATE);
}

CPersModel* CPersManufacturer::GetModel(int index) const
{
    return index >= 0 && index < static_cast<int>(m_models.size()) ? m_models[size_t(index)] : nullptr;
}

// Gives -1 for null or a model of another manufacturer, which RemoveModel relies on to refuse
// pointers it does not own.
int CPersManufacturer::GetModelIndex(const CPersModel* model) const
{
    for (size_t i = 0; i < m_models.size(); ++i)
        if (m_models[i] == model)
            return static_cast<int>(i);
    return -1;
}

CPersModel* CPersManufacturer::FindModel(const std::string& label) const
{
    for (CPersModel* model : m_models)
        if (CompareNoCase(model->GetLabel(), label) == 0)
            return model;
    return nullptr;
}

// An empty wish gives the first free of "Model01", "Model02" and so on. If "Spot" is taken the
// result is "Spot - Copy", then "Spot - Copy (2)", "Spot - Copy (3)". FindModel ignores letter
// case, so "SPOT" also counts as taken.
std::string CPersManufacturer::UniqueModelLabel(const std::string& asked) const
{
    // The label is compared as the model will keep it, quotes replaced.
    const std::string wanted = CPersMode::SafeLabel(asked);
    char text[512];
    if (wanted.empty())
    {
        for (int number = 1;; ++number)
        {
            std::snprintf(text, sizeof text, "%s%02i", "Model", number);
            if (!FindModel(text))
                return text;
        }
    }
    if (!FindModel(wanted))
        return wanted;
    std::string label = wanted + " - Copy";
    for (int number = 2; FindModel(label); ++number)
        label = wanted + " - Copy (" + std::to_string(number) + ")";
    return label;
}

// The new model belongs to this list. With three models, positions 0 to 2 insert before that
// model, while -1, 3 or more append.
CPersModel* CPersManufacturer::AddModel(const std::string& wanted, int position, bool quiet)
{
    auto* model = new CPersModel(m_colourManager, m_goboManager, this);
    // Named before it enters the list, otherwise UniqueModelLabel would find the new model itself.
    model->SetLabel(UniqueModelLabel(wanted), true);
    if (position < 0 || position >= static_cast<int>(m_models.size()))
        m_models.push_back(model);
    else
        m_models.insert(m_models.begin() + position, model);
    // Quiet callers, such as CopyFrom, add several models and send one list notification
    // themselves.
    if (!quiet)
    {
        SetModified(true);
        SendNotification(NOTIFY_LIST);
    }
    return model;
}

// The pointer is invalid afterwards. The notification follows the erase, so a listener that asks
// for the count gets the shortened list.
void CPersManufacturer::RemoveModel(CPersModel* model)
{
    const int index = GetModelIndex(model);
    if (index < 0)
        return;
    ForgetPersonality(model);
    m_models.erase(m_models.begin() + index);
    delete model;
    SendNotification(NOTIFY_LIST);
    SetModified(true);
}

void CPersManufacturer::ClearModels()
{
    if (m_models.empty())
        return;
    DeleteModels();
    SendNotification(NOTIFY_LIST);
    SetModified(true);
}

// Takes over the user flag, state and models; label and revision stay. The own models are deleted
// before the source is read, so other must be a different object.
void CPersManufacturer::CopyFrom(const CPersManufacturer& other)
{
    if (other.m_user != m_user)
    {
        m_user = other.m_user;
        SendNotification(NOTIFY_USER);
    }
    SetState(other.m_state);
    DeleteModels();
    for (const CPersModel* source : other.m_models)
    {
        CPersModel* model = AddModel(source->GetLabel(), -1, true);
        model->Assign(*source);
    }
    SendNotification(NOTIFY_LIST);
}

// Path and label are fixed at this moment. An unsafe label gives an empty path, which
// TakeFromLoader reports in the log.
void CPersManufacturer::StartLoader()
{
    m_loader = std::make_unique<TThreadManufacturer>(m_colourManager, m_goboManager, GetFilePath(m_extension),
                                                     m_label, this);
}

void CPersManufacturer::TakeFromLoader()
{
    // The thread must have ended before its results are read.
    m_loader->Join();
    // A file that exists but cannot be parsed is never saved over.
    m_loadFailed = m_loadFailed || m_loader->HasFailed();
    if (m_loader->WasUnreadable())
    {
        Log("Error loading file \"" + m_loader->GetPath() + "\", error = \"" + m_loader->GetError() + "\"");
    }
    else if (m_loader->GetPath().empty())
    {
        Log("Not a file name: \"" + m_label + "\", no models read");
    }
    SetProgress(m_loader->GetProgress());
    std::vector<CPersModel*> models = m_loader->TakeModels();
    // The models have been moved out, so the loader can go. It goes before SetModels sends
    // notifications, so IsLoading is already false when they arrive.
    m_loader.reset();
    SetModels(std::move(models));
}

// Joins in on a background load that is already running instead of starting a second one. The
// calling thread sleeps in steps of 10 ms until the loader is done. A failed read ends in state 1
// too, so it is not tried again.
void CPersManufacturer::LoadNow()
{
    if (m_state == 1)
        return;
    if (!m_loader)
        StartLoader();
    while (!m_loader->IsDone())
        SDL_Delay(10);
    TakeFromLoader();
    m_state = 1;
    SendNotification(NOTIFY_STATE);
}

// Any state but 0 blocks the start, and so does an existing loader. The result arrives through
// Poll or LoadNow.
void CPersManufacturer::LoadInBackground()
{
    if (m_state != 0 || m_loader)
        return;
    StartLoader();
}

// The models are taken over on the first call that finds the loader done; until then a call passes
// on progress alone.
void CPersManufacturer::Poll()
{
    if (!m_loader)
        return;
    if (m_loader->IsDone())
        TakeFromLoader();
    else
        SetProgress(m_loader->GetProgress());
}

// Takes ownership of the given models. They keep their labels, and models held before give way: if
// the file has "Spot" and a command added "Spot" meanwhile, the added one becomes "Spot - Copy".
void CPersManufacturer::SetModels(std::vector<CPersModel*> models)
{
    // Models added by command while the file was read stay, beside the
    // loaded ones, with labels unique among them.
    std::vector<CPersModel*> added;
    added.swap(m_models);
    m_models = std::move(models);
    for (CPersModel* model : added)
    {
        model->SetLabel(UniqueModelLabel(model->GetLabel()), true);
        m_models.push_back(model);
    }
    // Sorting moves models to new indexes, so it comes before NOTIFY_LIST. State 1 is announced
    // last, when the list is complete.
    std::stable_sort(m_models.begin(), m_models.end(), CPersModel::LessByLabel);
    SendNotification(NOTIFY_LIST);
    m_state = 1;
    SendNotification(NOTIFY_STATE);
}

// Values above 1 are cut to 1, so a loader reporting 1.0 and then 1.2 causes one notification, not
// two.
void CPersManufacturer::SetProgress(float progress)
{
    progress = std::min(progress, 1.0f);
    if (progress == m_progress)
        return;
    m_progress = progress;
    SendNotification(NOTIFY_PROGRESS);
}

// Announces a change of the mark once: a second SetModified(true) in a row is silent. The
// announced flag starts true with the mark false, so clearing a fresh object is silent as well.
void CPersManufacturer::SetModified(bool modified)
{
    if (modified != m_modified)
    {
        m_modified = modified;
        m_modifiedAnnounced = false;
    }
    // Clearing reaches the models even if the own mark was already clear, because IsModified also
    // looks at theirs.
    if (!modified)
        for (CPersModel* model : m_models)
            model->SetModified(false);
    if (!m_modifiedAnnounced)
    {
        m_modifiedAnnounced = true;
        SendNotification(NOTIFY_MODIFIED);
    }
}

bool CPersManufacturer::IsModified() const
{
    if (m_modified)
        return true;
    for (const CPersModel* model : m_models)
        if (model->IsModified())
            return true;
    return false;
}

// The document owns every element linked into it and frees them on return. If the given model is
// not in this list, the manufacturer element comes out without models.
std::string CPersManufacturer::WriteText(const CPersModel* only) const
{
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "no"));
    auto* root = new TiXmlElement(PersXml::kPersonalities);
    document.LinkEndChild(root);
    auto* manufacturer = new TiXmlElement(PersXml::kManufacturer);
    manufacturer->SetAttribute(PersXml::kLabel, m_label);
    manufacturer->SetAttribute(PersXml::kRevision, m_revision);
    root->LinkEndChild(manufacturer);
    for (const CPersModel* model : m_models)
    {
        if (only && model != only)
            continue;
        auto* element = new TiXmlElement(PersXml::kModel);
        model->WriteXml(element);
        manufacturer->LinkEndChild(element);
    }
    return PrintXmlDocument(document);
}

void CPersManufacturer::WriteExport(TiXmlElement* element)
{
    if (!element)
        return;
    // The list may still be empty before this, so the call can block until the file is read.
    LoadNow();
    element->SetAttribute(PersXml::kLabel, m_label);
    for (CPersModel* model : m_models)
    {
        if (IsMultiCell(*model))
            continue;
        auto* child = new TiXmlElement(PersXml::kModel);
        WriteExportProfile(*model, child);
        element->LinkEndChild(child);
    }
}

bool CPersManufacturer::Save()
{
    {
        // An error here is not reported on its own; a folder that could not be made shows up as a
        // failed write below.
        std::error_code ec;
        if (!GetGroupFolder().empty())
            fs::create_directories(GetGroupFolder(), ec);
    }
    std::string path = GetFilePath(m_extension);
    if (path.empty())
    {
        Log("Failed to save " + (fs::path(GetGroupFolder()) / (m_label + "." + m_extension)).string());
        return false;
    }
    // After a failed read the list lacks what the file holds, and writing it would destroy those
    // models.
    if (m_loadFailed)
    {
        Log("Failed to save " + path);
        return false;
    }
    if (!PersFileName::WriteFileSafely(path, WriteText()))
    {
        Log("Failed to save " + path);
        return false;
    }
    // Reached after a successful write only, so a failed save keeps the changes marked.
    SetModified(false);
    return true;
}

// Index 0 carries the position at the time of sending, or -1 without a manager.
void CPersManufacturer::SendNotification(uint32_t number)
{
    CMacro macro(EObjectType::PersManufacturer, ECommand::Notify);
    macro.SetIndex0(GetPosition());
    macro.SetValue(CArgument::CArgumentOfUnsigned(number));
    Notify(macro);
}

// A user library "Zeta" comes before a factory library "Alpha"; within one group the label
// decides. Equal entries give false both ways, as sorting requires.
bool CPersManufacturer::IsBefore(const CPersManufacturer* a, const CPersManufacturer* b)
{
    if (a->m_user != b->m_user)
        return a->m_user;
    return CompareNoCase(a->m_label, b->m_label) < 0;
}

int32_t CPersManufacturer::GetPosition() const
{
    return m_manager ? m_manager->IndexOf(this) : -1;
}

void CPersManufacturer::FillOwnerAddress(CMacro& macro) const
{
    macro.SetIndex0(GetPosition());
}

void CPersManufacturer::OnMacro(const CMacro& macro)
{
    const int32_t type = macro.GetObjectType();
    if (IsPersonalityType(type))
    {
        // A macro for an index without a model is dropped.
        if (CPersModel* model = GetModel(macro.GetIndex1()))
            model->OnMacro(macro);
        return;
    }
    if (type != EObjectType::PersManufacturer)
        return;
    CMacroBatch batch;
    OnCommand(macro, batch);
    if (batch.GetCount() > 0)
        SendBatch(batch);
}

void CPersManufacturer::OnCommand(const CMacro& macro, CMacroBatch& batch)
{
    // The answer is a copy of the request, so it keeps the address. Command -1 keeps the request's
    // command as well; ccGetInitialInfo passes others to answer as several single queries.
    auto reply = [&](const CArgument& value, int32_t command = -1) {
        CMacro answer(macro);
        if (command >= 0)
            answer.SetCommand(command);
        answer.SetValue(value);
        batch.Add(answer);
    };
    switch (macro.GetCommand())
    {
    case ECommand::GetCount:
        reply(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_models.size())));
        break;
    case ECommand::Clear:
        ClearModels();
        break;
    case ECommand::Load:
        LoadInBackground();
        break;
    case ECommand::GetLabel:
        reply(CArgument::CArgumentOfString(m_label));
        break;
    case ECommand::SetLabel:
        SetLabel(macro.GetValue().GetString(), false);
        break;
    // The value is the wanted label, index 1 the position, and value 2 goes into the model's first
    // change entry.
    case ECommand::Add:
    {
        CPersModel* model = AddModel(macro.GetValue().GetString(), macro.GetIndex1(), false);
        if (model)
        {
            CClock clock;
            clock.Update();
            model->AddChange(macro.GetValue2().GetString(), "Initial version", clock, -1, false);
        }
        break;
    }
    // An unsigned value names the model by index, a string by label; other kinds remove nothing.
    case ECommand::Remove:
    {
        const CArgument value = macro.GetValue();
        CPersModel* model = nullptr;
        if (value.GetKind() == ArgumentKind::Unsigned)
            model = GetModel(static_cast<int>(value.GetUnsigned()));
        else if (value.GetKind() == ArgumentKind::String)
            model = FindModel(value.GetString());
        if (model)
            RemoveModel(model);
        break;
    }
    case ECommand::GetState:
        reply(CArgument::CArgumentOfUnsigned(m_state));
        break;
    // The value is the manufacturer's index and value 2 the model's. A source that has not loaded
    // its models yields nothing to copy. The source may be this manufacturer: from points to the
    // model itself and stays valid when the list grows.
    case ECommand::Copy:
    {
        const CPersManufacturer* source =
            m_manager ? m_manager->GetManufacturer(static_cast<int>(macro.GetValue().GetUnsigned())) : nullptr;
        const CPersModel* from = source ? source->GetModel(static_cast<int>(macro.GetValue2().GetUnsigned())) : nullptr;
        if (from)
        {
            CPersModel* model = AddModel(from->GetLabel(), -1, false);
            model->Assign(*from);
        }
        break;
    }
    // The label is sent in any case; state 0 and a false user flag are left out.
    case ECommand::ccGetInitialInfo:
        reply(CArgument::CArgumentOfString(m_label), ECommand::GetLabel);
        if (m_state != 0)
            reply(CArgument::CArgumentOfUnsigned(m_state), ECommand::GetState);
        if (m_user)
            reply(CArgument::CArgumentOfBool(true), ECommand::GetUser);
        break;
    case ECommand::GetUser:
        reply(CArgument::CArgumentOfBool(m_user));
        break;
    case ECommand::ccGetLoop:
    case ECommand::ccDigest:
        reply(CArgument::CArgumentOfDigest(GetDigest()));
        break;
    case 347:
        Save();
        break;
    case ECommand::ccGetModified:
        reply(CArgument::CArgumentOfBool(IsModified()));
        break;
    case 469:
        if (m_manager)
            m_manager->RefreshFixtures(this);
        break;
    default:
        break;
    }
}

// Revision, state, progress and the modified mark do not enter, so a change in one of them leaves
// the digest alone.
CDigest CPersManufacturer::ComputeDigest()
{
    CDigestBuilder builder;
    builder.AddString(m_label);
    builder.AddInt(m_user ? 1 : 0);
    for (CPersModel* model : m_models)
        builder.AddDigest(model->GetDigest());
    return builder.GetDigest();
}
