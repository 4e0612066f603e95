#pragma once
#include "app/App.h"

#include <atomic>
#include <memory>
#include <string>

class CAudioOutManager;

// The application object of the desk: the SDL set-up, the user-interface
// sounds, the update check and the loop of the user-interface thread on top of
// what CApp holds. One exists per run, built by the program entry.
class CApp2 : public CApp
{
public:
    // The start-up. The layout name chooses the layout of the editions that
    // take one from outside; the program entry gives the empty text.
    CApp2(const CVersionNumber& version, int argc, char** argv, const std::string& layoutName);
    // The shutdown, after the loop has ended.
    ~CApp2() override;

    // Adds the platform and display report, then that of CApp.
    void LogEnvironment() override;

    // Runs on the thread that built the application until a quit request.
    void Run();
    bool IsQuitRequested() const { return m_quit.load(); }

    // Asks the loop to end, as the window system's quit does; any thread.
    static void RequestQuit();
    // Hands the folder name to the platform layer's ShowFolder.
    static void ShowFolder(const std::string& folderName);

    // The user-interface sounds; null before start-up built them and after shutdown.
    static CAudioOutManager* GetAudioOutManager();
    static void PlaySound(const std::string& name);
    // The OEM code of the running edition, which the controller drivers store.
    static int GetEditionOemCode();

private:
    std::string m_layoutName;
    std::atomic<bool> m_quit{false};

    static std::unique_ptr<CAudioOutManager> s_audioOutManager;
    // Read from other threads (the options part switches the sounds); the
    // owner above is touched only by start-up and shutdown.
    static std::atomic<CAudioOutManager*> s_audioOutManagerAccess;
};
