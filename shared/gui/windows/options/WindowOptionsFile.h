#pragma once
#include "gui/Area2.h"

#include <cstdint>
#include <string>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaEditField;
class CDialogFile;
class CDialogNotification;
class CProxyCue;
class CPrxFileManager;
class CPrxOptions;

// The options page of the show file: the current show's path and the
// buttons "New", "Open", "Import" and "Save as". The file dialog chooses the
// file; the engine's file manager loads, imports, saves and clears the show.
// A new show and saving over an existing file other than the current show
// ask first; the save follows one tick after the confirmation.
//
// User-interface thread only.
class CWindowOptionsFile : public CArea2
{
public:
    CWindowOptionsFile(CArea2* parent, CProxyCue* hub);
    ~CWindowOptionsFile() override;

    CAreaCaptionBar* GetCaptionBar() const { return m_captionBar; }
    CAreaButtonSoft* GetNewButton() const { return m_new; }
    CAreaButtonSoft* GetOpenButton() const { return m_open; }
    CAreaButtonSoft* GetImportButton() const { return m_import; }
    CAreaButtonSoft* GetSaveAsButton() const { return m_saveAs; }
    CAreaEditField* GetField() const { return m_field; }
    CDialogFile* GetOpenDialog() const { return m_openDialog; }
    CDialogFile* GetImportDialog() const { return m_importDialog; }
    CDialogFile* GetSaveAsDialog() const { return m_saveAsDialog; }
    CDialogNotification* GetNewDialog() const { return m_newDialog; }
    CDialogNotification* GetOverwriteDialog() const { return m_overwriteDialog; }

    // Whether saving to the path overwrites another file than the current
    // show: the path exists and is not the show file.
    bool WouldOverwrite(const std::string& path) const;

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnVisibilityChanged() override;
    void OnDialogClosed(CArea2* dialog, std::int32_t result) override;
    void OnTick(double seconds) override;
    void Layout() override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    CDialogFile* OpenFileDialog(const std::string& caption, float aspect);
    void RefreshField();
    void SetCaptions();

    CProxyCue* m_hub;
    CPrxFileManager* m_files;
    CPrxOptions* m_options;
    bool m_watching = false;
    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaButtonSoft* m_new = nullptr;
    CAreaButtonSoft* m_open = nullptr;
    CAreaButtonSoft* m_import = nullptr;
    CAreaButtonSoft* m_saveAs = nullptr;
    CAreaEditField* m_field = nullptr;
    CDialogFile* m_openDialog = nullptr;
    CDialogFile* m_importDialog = nullptr;
    CDialogFile* m_saveAsDialog = nullptr;
    CDialogNotification* m_newDialog = nullptr;
    CDialogNotification* m_overwriteDialog = nullptr;
    std::string m_pendingPath;
    bool m_overwriteToConfirm = false;
    bool m_saveNow = false;
};
