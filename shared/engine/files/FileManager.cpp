#include "engine/files/FileManager.h"

#include "engine/vocabulary/Command.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "engine/files/FileBrowser.h"
#include "engine/files/ShowHistory.h"
#include "engine/options/Options.h"
#include "utils/system/SaveReport.h"
#include "utils/argument/Argument.h"
#include "utils/time/Clock.h"
#include "utils/log/LogMessage.h"
#include "utils/system/FileSaving.h"
#include "utils/system/FreedMemory.h"
#include "utils/text/Utf8Text.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <tinyxml.h>

namespace
{
const char* const kSource = "FileManager";

// The name with every character U+0080 to U+00FF as its one Latin-1 byte:
// the bytes a name written with stray bytes as characters was read from.
std::string Latin1BytesOf(const std::string& path)
{
    std::string bytes;
    bytes.reserve(path.size());
    for (std::size_t pos = 0; pos < path.size(); ++pos)
    {
        const auto lead = static_cast<unsigned char>(path[pos]);
        if ((lead == 0xC2 || lead == 0xC3) && Utf8SequenceLength(path, pos) == 2)
        {
            const auto next = static_cast<unsigned char>(path[pos + 1]);
            bytes += static_cast<char>(((lead & 0x03) << 6) | (next & 0x3F));
            ++pos;
        }
        else
        {
            bytes += path[pos];
        }
    }
    return bytes;
}

// Whether the name is UTF-8 holding a character U+0080 to U+00FF: the desk's
// XML reader takes a byte that is not UTF-8 as that character, so the name
// may have been written as other bytes. A name that is not UTF-8 is the bytes
// given.
bool MayStandForOtherBytes(const std::string& path)
{
    bool latin1 = false;
    for (std::size_t pos = 0; pos < path.size();)
    {
        const std::size_t length = Utf8SequenceLength(path, pos);
        if (length == 0)
            return false;
        const auto lead = static_cast<unsigned char>(path[pos]);
        latin1 = latin1 || (length == 2 && (lead == 0xC2 || lead == 0xC3));
        pos += length;
    }
    return latin1;
}
} // namespace

CFileManager::CFileManager(CEnginePart* parent, COptions* options, CFileBrowser* browser, CFileManagerHost host)
    : CEnginePart(parent, EObjectType::FileManager), m_options(options), m_browser(browser), m_host(std::move(host))
{
    m_historyRoot = (std::filesystem::path(m_host.dataDirectory) / "History").string();
    // Texts of every XML file read from now on keep their spaces as written.
    TiXmlBase::SetCondenseWhiteSpace(false);
}

CFileManager::~CFileManager()
{
    SendNotify(ENotification::NOTIFY_RELEASE);
}

void CFileManager::Init()
{
    PruneAllHistory();
    // Left by saves cut short; a thousand of them would stop every save.
    if (m_options)
        RemoveShowTempFiles(GetShowPath());
}

void CFileManager::ForgetParts()
{
    m_options = nullptr;
    m_browser = nullptr;
}

void CFileManager::SendNotify(uint32_t number)
{
    Emit(ECommand::Notify, CArgument::CArgumentOfUnsigned(number));
}

void CFileManager::SendToInterface(int32_t command)
{
    CMacroBatch batch;
    batch.Add(CMacro(EObjectType::Engine, command));
    SendBatch(batch);
}

std::string CFileManager::GetShowPath() const
{
    return m_options ? m_options->GetShowFile() : std::string();
}

std::string CFileManager::GetVersionText() const
{
    char text[48];
    std::snprintf(text, sizeof(text), "%u.%u.%u", m_host.version.GetMajor(), m_host.version.GetMinor(),
                  m_host.version.GetBuild());
    return text;
}

CDateAndTime CFileManager::Now() const
{
    if (m_host.now)
        return m_host.now();
    CClock clock;
    clock.Update();
    return CDateAndTime(clock);
}

void CFileManager::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() != EObjectType::FileManager)
        return;
    switch (macro.GetCommand())
    {
    case ECommand::Load:
        Open(macro.GetValue().GetString(), false);
        break;
    case ECommand::SaveAs:
        SaveAs(macro.GetValue().GetString());
        break;
    case ECommand::New:
        New();
        break;
    case ECommand::ccGetPath:
        Reply(macro, CArgument::CArgumentOfString(GetShowPath()));
        break;
    case kProgressCommand:
        Reply(macro, CArgument::CArgumentOfFloat(m_progress));
        break;
    case kGetSectionsCommand:
        Reply(macro, CArgument::CArgumentOfString(m_sections));
        break;
    case kSetSectionsCommand:
        SetSections(macro.GetValue().GetString());
        break;
    case kImportCommand:
        Import(macro.GetValue().GetString());
        break;
    default:
        break;
    }
}

void CFileManager::Open(const std::string& path, bool quiet)
{
    if (m_load.IsRunning())
    {
        // One load at a time; the operator hears that this one did not start.
        LogMessage(kSource, "A show is loading; not opened: " + path, 1);
        SendToInterface(ECommand::ccBeepFailure);
        return;
    }
    m_showTakenUp = true;
    m_withheldShow.clear();
    m_showBeforeLoad = GetShowPath();
    m_loadChangedShow = true;
    if (m_options)
        m_options->SetShowFile(path);
    StartLoad(path, CShowSections::kAllLetters, quiet);
    if (m_print)
        m_print("Loading \"" + std::filesystem::path(path).filename().string() + "\"");
}

bool CFileManager::IsReadingShow() const
{
    if (!m_load.IsRunning())
        return false;
    std::error_code error;
    return m_load.GetStep() > 0 || std::filesystem::exists(m_load.GetPath(), error);
}

void CFileManager::OpenLastShow()
{
    if (!m_options)
        return;
    const std::string path = m_options->GetShowFile();
    std::error_code error;
    if (m_browser && !path.empty() && !std::filesystem::exists(path, error) && !error)
    {
        // A folder that is missing may be a stick not mounted yet: a new
        // show written there would stand in for the one on it.
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        if (!folder.empty() && !std::filesystem::is_directory(folder, error))
        {
            WithholdShow(path, "its folder " + folder.string() + " is missing");
            return;
        }
        // A name that may stand for bytes that are not UTF-8: the file it
        // names may be another than the one made under its UTF-8 name.
        if (MayStandForOtherBytes(path))
        {
            // The options are written as UTF-8, a name's stray bytes as
            // their characters: the show is found again under those bytes.
            const std::string bytes = Latin1BytesOf(path);
            if (bytes != path && std::filesystem::is_regular_file(bytes, error))
            {
                Open(bytes, true);
                return;
            }
            WithholdShow(path, "its name may stand for bytes that are not UTF-8");
            return;
        }
        // No show yet: the desk starts on a new show under that name, as
        // "New" makes one, and writes it at once. Nothing is read back later.
        StartNewShow(path);
        return;
    }
    Open(path, true);
}

void CFileManager::Import(const std::string& path)
{
    if (m_load.IsRunning())
    {
        LogMessage(kSource, "A show is loading; not imported: " + path, 1);
        SendToInterface(ECommand::ccBeepFailure);
        return;
    }
    m_loadChangedShow = false;
    StartLoad(path, m_sections, false);
    // The merged show is written into the current show file by the next save
    // (marked again when the load finishes: the owners take what they read
    // as unchanged).
    m_showSections.MarkChanged();
}

void CFileManager::StartLoad(const std::string& path, const std::string& letters, bool quiet)
{
    if (!m_load.Start(path, letters))
        return;
    m_quietLoad = quiet;
    if (!quiet)
        SetProgress(0.0f);
}

void CFileManager::Tick(double seconds)
{
    // The browser has no tick of its own: what its classifier read is
    // handed over here.
    if (m_browser)
        m_browser->Tick();
    if (m_load.IsRunning())
    {
        const CShowLoad::EStep step = m_load.Step();
        if (step == CShowLoad::EStep::Finished)
            FinishLoad();
        else if (step == CShowLoad::EStep::Failed)
            FailLoad();
        if (!m_quietLoad)
            SetProgress(static_cast<float>(m_load.GetStep()) / 10.0f);
    }

    if (m_settledReturnIn >= 0.0)
    {
        m_settledReturnIn -= seconds;
        if (m_settledReturnIn < 0.0)
            ReturnFreedMemory();
    }

    if (m_historyPending)
    {
        m_historyTimer += static_cast<float>(seconds);
        if (m_historyTimer >= kHistoryCopySeconds)
        {
            m_historyTimer = 0.0f;
            if (WriteDatedHistoryCopy(GetShowPath(), m_historyRoot, Now()))
                m_historyPending = false;
        }
    }
}

void CFileManager::FinishLoad()
{
    SetProgress(kNoProgress);
    NoteUnreadShow();
    SendToInterface(ECommand::ccBeepSuccess);
    m_settledReturnIn = kSettledReturnSeconds;
    const bool first = m_firstLoad;
    m_firstLoad = false;
    // An import merged into the open show, which its file does not hold yet;
    // a show opened is as its file holds it.
    if (GetShowPath() != m_load.GetPath())
        m_showSections.MarkChanged();
    for (const CShowSection& section : m_showSections.GetAll())
        if (section.loaded)
            section.loaded(first);
    HoldShowLoadedWithout();
    if (first && m_afterFirstLoad)
        m_afterFirstLoad();
}

void CFileManager::HoldShowLoadedWithout()
{
    // An import merges into the show that is open: its file is not written by the load.
    if (GetShowPath() != m_load.GetPath())
        return;
    m_heldShow.clear();
    const std::size_t skipped = m_load.GetSkipped();
    if (skipped == 0)
        return;
    // Writing now would drop what the desk could not hold; the file stays as
    // it is until the operator saves. What the load itself marked changed is
    // not the operator's work: those marks are cleared, so that a later mark
    // is a change of the operator's. Nothing is built for it: a desk asked to
    // end just after reading a big show ends at once.
    m_heldShow = m_load.GetPath();
    m_heldReported = false;
    m_showSections.ClearChanged();
    LogMessage(kSource,
               "The show was read without " + std::to_string(skipped) +
                   " of its items; it is not written over until it is saved: " + m_heldShow,
               1);
}

bool CFileManager::IsHeldShow(const std::string& path)
{
    if (m_heldShow.empty() || path != m_heldShow)
        return false;
    if (!m_heldReported)
    {
        m_heldReported = true;
        LogMessage(kSource, "Not saved automatically, the show was read without some of its items: " + path, 1);
    }
    return true;
}

void CFileManager::FailLoad()
{
    SetProgress(kNoProgress);
    LogMessage(kSource, "Could not load showfile " + m_load.GetPath() + ": " + m_load.GetError(), 2);
    // The show that is in memory is still the one loaded before: saves go back to its file.
    if (m_loadChangedShow && m_options)
        m_options->SetShowFile(m_showBeforeLoad);
    NoteUnreadShow();
    SendToInterface(ECommand::ccBeepFailure);
    m_settledReturnIn = kSettledReturnSeconds;
}

void CFileManager::NoteUnreadShow()
{
    if (m_load.GetPath() == m_showShortOfMemory)
        m_showShortOfMemory.clear();
    if (m_load.LackedMemory() && GetShowPath() == m_load.GetPath())
    {
        // Nothing says the file is damaged: it stays as it is.
        m_showShortOfMemory = m_load.GetPath();
        return;
    }
    // A file that could not be read but stays the show file is written over
    // by the next save: it is kept first.
    if (m_load.GetError().empty() || !m_loadChangedShow || GetShowPath() != m_load.GetPath())
        return;
    m_unreadShow = m_load.GetPath();
    m_unreadReason = m_load.GetError();
}

void CFileManager::SetProgress(float value)
{
    if (value == m_progress)
        return;
    m_progress = value;
    Emit(kProgressCommand, CArgument::CArgumentOfFloat(value));
}

void CFileManager::SetSections(const std::string& letters)
{
    if (letters == m_sections)
        return;
    m_sections = letters;
    SendNotify(kSectionsChanged);
}

void CFileManager::New()
{
    if (!m_browser || !m_options)
        return;
    m_showTakenUp = true;
    m_withheldShow.clear();
    m_options->SetShowFile(m_browser->NextFreeShowName());
    SendNotify(ENotification::NOTIFY_UNKNOWN);
    if (m_beforeNew)
        m_beforeNew();
    m_showSections.ResetForNew();
    SendToInterface(ECommand::Clear);
    Write();
    m_browser->Refresh();
}

void CFileManager::StartNewShow(const std::string& path)
{
    m_showTakenUp = true;
    m_withheldShow.clear();
    m_options->SetShowFile(path);
    if (m_beforeNew)
        m_beforeNew();
    m_showSections.ResetForNew();
    Write();
    m_browser->Refresh();
    SendNotify(ENotification::NOTIFY_UNKNOWN);
    m_firstLoad = false;
}

void CFileManager::WithholdShow(const std::string& path, const std::string& why)
{
    m_showTakenUp = true;
    m_withheldShow = path;
    LogMessage(kSource,
               "The show " + path + " is missing and " + why +
                   ": the desk starts on an empty show and writes nothing until the show is saved",
               2);
    if (m_print)
        m_print("Show missing: \"" + std::filesystem::path(path).filename().string() + "\"");
    if (m_beforeNew)
        m_beforeNew();
    m_showSections.ResetForNew();
    SendNotify(ENotification::NOTIFY_UNKNOWN);
    SendToInterface(ECommand::ccBeepFailure);
    m_firstLoad = false;
}

bool CFileManager::IsShowShortOfMemory(const std::string& path)
{
    if (m_showShortOfMemory.empty() || path != m_showShortOfMemory)
        return false;
    if (m_readOnlyReported != path)
    {
        m_readOnlyReported = path;
        LogMessage(kSource, "The show could not be read for lack of memory and is not written over: " + path, 2);
    }
    return true;
}

bool CFileManager::IsReadOnlyShow(const std::string& path) const
{
    CFile file(nullptr, m_host.isEditionName);
    file.SetPath(path);
    return file.IsReadOnly();
}

void CFileManager::Save()
{
    // A running load empties sections before it reads them back, and a save
    // would overwrite the very file it is about to read. Only a load waiting
    // for a show that does not exist yet leaves the saves alone: the first
    // save makes the file it waits for.
    if (IsReadingShow() || !m_options)
        return;
    // The desk never writes over a show it has not read yet, nor into the
    // place of a missing show it did not make.
    if (!m_showTakenUp || !m_withheldShow.empty())
        return;
    if (!m_showSections.AnyChanged())
        return;
    const std::string path = GetShowPath();
    if (IsReadOnlyShow(path))
    {
        if (m_readOnlyReported != path)
        {
            m_readOnlyReported = path;
            LogMessage(kSource, "The show is read-only and is not saved: " + path, 1);
        }
        return;
    }
    if (IsShowShortOfMemory(path))
    {
        ReportSave(path, false, "it could not be read for lack of memory");
        return;
    }
    if (IsHeldShow(path))
    {
        ReportSave(path, false, "it was read without some of its items and is written only when saved");
        return;
    }
    MoveShowToHistory(path, m_historyRoot);
    Write();
}

bool CFileManager::Write()
{
    if (!m_options)
        return false;
    const std::string path = GetShowPath();
    if (IsReadOnlyShow(path))
        return false;
    if (IsShowShortOfMemory(path))
    {
        ReportSave(path, false, "it could not be read for lack of memory");
        return false;
    }
    if (!m_unreadShow.empty() && path == m_unreadShow)
    {
        if (!KeepDamagedFile(path, m_unreadReason, kSource))
        {
            ReportSave(path, false, "no copy of the file that could not be read could be kept");
            SendToInterface(ECommand::ccBeepFailure);
            return false;
        }
        m_unreadShow.clear();
    }
    // The file of a show read without some of its items still holds them:
    // it goes to the history before the operator's save replaces it.
    if (!m_heldShow.empty() && path == m_heldShow)
        MoveShowToHistory(path, m_historyRoot);
    const std::string text = m_showSections.BuildText(m_host.editionName, GetVersionText());
    if (!WriteShowFileSafely(path, text))
    {
        // The owners' writers cleared their marks, but nothing reached the disk.
        m_showSections.MarkChanged();
        SendToInterface(ECommand::ccBeepFailure);
        return false;
    }
    m_readOnlyReported.clear();
    // What the operator saves is the show now.
    m_heldShow.clear();
    m_historyPending = true;
    return true;
}

void CFileManager::SaveAs(const std::string& path)
{
    if (!m_browser || !m_options || IsReadOnlyShow(path))
        return;
    if (IsReadingShow())
    {
        LogMessage(kSource, "A show is loading; not saved as " + path, 1);
        SendToInterface(ECommand::ccBeepFailure);
        return;
    }
    const std::string previous = GetShowPath();
    m_options->SetShowFile(path);
    if (!Write())
    {
        m_options->SetShowFile(previous);
        return;
    }
    m_withheldShow.clear();
    m_browser->Refresh();
    SendNotify(ENotification::NOTIFY_UNKNOWN);
    SendToInterface(ECommand::ccBeepSuccess);
}

std::string CFileManager::GetHistoryFolder() const
{
    return GetShowHistoryFolder(m_historyRoot, GetShowPath());
}

void CFileManager::PruneAllHistory()
{
    PruneAllShowHistory(m_historyRoot, Now());
}
