#pragma once
#include "engine/EnginePart.h"
#include "engine/personality/PersModelOwner.h"

#include <memory>
#include <string>
#include <vector>

class CColourManager;
class CGoboManager;
class CMacroBatch;
class CPersManager;
class CPersModel;
class TThreadManufacturer;
class TiXmlElement;

// One manufacturer's personality library (object type PersManufacturer),
// stored as one XML file named after its label in the library's "Factory"
// or "User" folder. Holds the label, the revision of its file, whether it
// is a user library, its models and its load and modified states. Models
// are read from the file when first needed, by a loader thread.
//
// Engine thread only. A background loader touches nothing here: the engine
// thread applies its progress and models in Poll.
class CPersManufacturer : public CEnginePart, public CPersModelOwner
{
public:
    CPersManufacturer(CPersManager* manager, CColourManager* colourManager, CGoboManager* goboManager,
                      std::string extension = "xml");
    // Stops and joins a running loader, then deletes the models, last first.
    ~CPersManufacturer() override;

    const std::string& GetLabel() const { return m_label; }
    // Quiet: the label only. Otherwise a user library's file follows the
    // label; a label that is not a safe file name, or that another
    // manufacturer of the group holds, is refused and logged.
    void SetLabel(const std::string& label, bool quiet);
    bool GetUser() const { return m_user; }
    void SetUser(bool user, bool quiet);
    uint32_t GetState() const { return m_state; }
    void SetState(uint32_t state);
    int32_t GetRevision() const { return m_revision; }
    void SetRevision(int32_t revision) { m_revision = revision; }
    float GetProgress() const { return m_progress; }

    int GetCountModel() const { return static_cast<int>(m_models.size()); }
    CPersModel* GetModel(int index) const;
    int GetModelIndex(const CPersModel* model) const;
    CPersModel* FindModel(const std::string& label) const;
    CPersModel* AddModel(const std::string& wanted, int position, bool quiet);
    void RemoveModel(CPersModel* model);
    void ClearModels();
    void CopyFrom(const CPersManufacturer& other);

    // Loads the models and waits; nothing when loaded.
    void LoadNow();
    // Starts a background load; nothing when loaded or loading.
    void LoadInBackground();
    // Engine thread, once per tick while a background loader exists: passes
    // its progress on and, once it is done, takes its models.
    void Poll();
    bool IsLoading() const { return m_loader != nullptr; }
    // The file existed but could not be read: it is never saved over.
    bool HasLoadFailed() const { return m_loadFailed; }

    // Takes the loaded models: those already held (added by command) are
    // kept with labels made unique, the whole list sorted; NOTIFY_LIST,
    // state 1, NOTIFY_STATE.
    void SetModels(std::vector<CPersModel*> models);
    void SetProgress(float progress);

    void SetModified(bool modified);
    bool IsModified() const;

    // The file path in the group folder, empty when the label is no safe name.
    std::string GetFilePath(const std::string& extension = "xml") const;
    std::string GetGroupFolder() const;
    // Writes the file; true when it was written.
    bool Save();
    // The whole file as text (all models, or the one given).
    std::string WriteText(const CPersModel* only = nullptr) const;
    // Fills a "manufacturer" element of the export file: loads the models
    // first, then the label and the profile of each model of one cell.
    void WriteExport(TiXmlElement* element);

    void SendNotification(uint32_t number);
    static bool IsBefore(const CPersManufacturer* a, const CPersManufacturer* b);
    int32_t GetPosition() const;

    void OnMacro(const CMacro& macro) override;
    CDigest ComputeDigest() override;

    // CPersModelOwner
    CEnginePart* GetModelParent() override { return this; }
    void FillOwnerAddress(CMacro& macro) const override;
    int32_t IndexOfModel(const CPersModel* model) const override { return GetModelIndex(model); }
    void SetModelModified() override { SetModified(true); }

private:
    void OnCommand(const CMacro& macro, CMacroBatch& batch);
    void StartLoader();
    void TakeFromLoader();
    std::string UniqueModelLabel(const std::string& wanted) const;
    void DeleteModels();

    CPersManager* m_manager;
    CColourManager* m_colourManager;
    CGoboManager* m_goboManager;
    std::unique_ptr<TThreadManufacturer> m_loader;
    uint32_t m_state = 0;
    std::vector<CPersModel*> m_models;
    std::string m_label;
    std::string m_extension;
    float m_progress = 0.0f;
    bool m_modified = false;
    bool m_modifiedAnnounced = true;
    bool m_user = false;
    int32_t m_revision = 1;
    bool m_loadFailed = false;
};
