#pragma once
#include "engine/EnginePart.h"
#include "engine/files/BaseFileManager.h"
#include "engine/files/FileManagerHost.h"
#include "engine/files/ShowLoad.h"
#include "engine/files/ShowSections.h"

#include <cstdint>
#include <functional>
#include <string>

class CFileBrowser;
class COptions;

// Owns the show file named by the option "show_file": opens it section by
// section over the engine ticks, merges chosen sections of another show,
// makes new shows, and saves through a temporary file with a history of
// earlier versions. Engine thread only, except PruneAllHistory.
class CFileManager : public CEnginePart, public CBaseFileManager
{
public:
    static constexpr float kHistoryCopySeconds = 900.0f;
    // A loaded show starts its playbacks, and the user interface asks for
    // what it shows, over the ticks after the load: what that first rush
    // freed is given back to the system this long after the load ended.
    static constexpr double kSettledReturnSeconds = 10.0;

    CFileManager(CEnginePart* parent, COptions* options, CFileBrowser* browser, CFileManagerHost host);
    CFileManager(const CFileManager&) = delete;
    CFileManager& operator=(const CFileManager&) = delete;
    ~CFileManager() override;

    void OnMacro(const CMacro& macro) override;

    // Once every part exists: prunes the history.
    void Init();
    // Before the parts are destroyed.
    void ForgetParts();
    void Tick(double seconds);

    // The owners of the show's sections attach themselves here.
    CShowSections& GetShowSections() { return m_showSections; }

    // While a load runs, another is refused with a log line and a failure
    // sound in the user interface.
    void Open(const std::string& path, bool quiet);
    // At the start of the engine thread: the show the options name, quietly;
    // when that file does not exist, a new show under its name.
    void OpenLastShow();
    void Import(const std::string& path);
    void New();
    // The command line's print, which shows the show being opened; empty
    // while there is no command line.
    void SetPrinter(std::function<void(const std::string&)> print) { m_print = std::move(print); }
    // Runs before a new show empties the sections: the programmer lets go
    // of everything that is about to disappear.
    void SetBeforeNew(std::function<void()> beforeNew) { m_beforeNew = std::move(beforeNew); }
    // Runs once, when the first show load of the program has finished: show
    // control raises its "Startup" event.
    void SetAfterFirstLoad(std::function<void()> afterFirstLoad) { m_afterFirstLoad = std::move(afterFirstLoad); }
    void SetSections(const std::string& letters);
    // Writes the show when a section changed.
    void Save();
    void SaveAs(const std::string& path);
    // Writes the current show to the path of "show_file"; false when it did not reach the disk.
    bool Write();

    bool IsLoading() const { return m_load.IsRunning(); }
    // A load runs and is not merely waiting for a show file that does not exist yet.
    bool IsReadingShow() const;
    int32_t GetLoadStep() const { return m_load.GetStep(); }
    bool IsHistoryPending() const { return m_historyPending; }
    // The history sub-folder of the current show.
    std::string GetHistoryFolder() const;
    void PruneAllHistory();

private:
    void StartLoad(const std::string& path, const std::string& letters, bool quiet);
    // A new show under the path given, written at once (options and browser present).
    void StartNewShow(const std::string& path);
    // The show file is missing and no new one may be made there: the desk
    // starts on an empty show, says why on the command line and in the log,
    // and its automatic and closing saves write nothing until the operator
    // saves, opens or makes a show. "show_file" keeps the path.
    void WithholdShow(const std::string& path, const std::string& why);
    void FinishLoad();
    void FailLoad();
    void NoteUnreadShow();
    // After a load that left items out of the show: no automatic save writes
    // the file until the operator saves it.
    void HoldShowLoadedWithout();
    bool IsHeldShow(const std::string& path);
    void SetProgress(float value);
    void SendNotify(uint32_t number);
    bool IsReadOnlyShow(const std::string& path) const;
    // The show could not be read for lack of memory; logged once per show.
    bool IsShowShortOfMemory(const std::string& path);
    std::string GetShowPath() const;
    std::string GetVersionText() const;
    CDateAndTime Now() const;
    // Asks the user interface to play a sound or empty its histories.
    void SendToInterface(int32_t command);

    COptions* m_options;
    CFileBrowser* m_browser;
    CFileManagerHost m_host;
    CShowSections m_showSections;
    CShowLoad m_load{m_showSections};
    std::string m_historyRoot;
    float m_historyTimer = 0.0f;
    // Seconds left until the pages freed after the last load go back; none
    // is due when negative.
    double m_settledReturnIn = -1.0;
    bool m_historyPending = false;
    bool m_quietLoad = true;
    std::function<void(const std::string&)> m_print;
    std::function<void()> m_beforeNew;
    std::function<void()> m_afterFirstLoad;
    bool m_firstLoad = true;
    // Set once a show is taken up (opened, started new or made by "New").
    // Until then the show file is the one the desk has yet to read: the
    // libraries may still be loading when an automatic or closing save comes.
    bool m_showTakenUp = false;
    // The missing show that WithholdShow left alone; empty otherwise.
    std::string m_withheldShow;
    // "show_file" before the running load changed it, for a load that fails.
    std::string m_showBeforeLoad;
    // A show file that could not be read and is still the show file, with
    // the reason; kept under a dated name before the next save replaces it.
    std::string m_unreadShow;
    std::string m_unreadReason;
    // A show that could not be read for lack of memory: it is never written
    // over (nor moved to the history) while it is the show file.
    std::string m_showShortOfMemory;
    bool m_loadChangedShow = false;
    // The read-only show the log has already named, so it is named once.
    std::string m_readOnlyReported;
    // The show file read without some of its items, written only by the
    // operator's save; empty when none.
    std::string m_heldShow;
    bool m_heldReported = false;
};
