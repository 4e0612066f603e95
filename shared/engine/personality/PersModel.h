#pragma once
#include "engine/personality/PersMode.h"

#include <string>
#include <vector>

class CDateAndTime;
class CMacroBatch;
class CDigestBuilder;
class CPersChange;

// One fixture type of a manufacturer: label, fixture class, the word new
// fixtures of the type are named from, the pan and tilt ranges, its own
// wheels and sub-fixtures, its modes and its change log. Itself a mode (and
// so a sub). Owned by a manufacturer, which creates it when a personality
// file is read, writes it when the file is saved, copies and removes it.
//
// A model being loaded is built and read on the manufacturer's loader thread
// before the hand-over: reading sends nothing, marks nothing modified and
// does not reach the engine. Afterwards engine thread only; no locks.
class CPersModel : public CPersMode
{
public:
    // Class, alias, angles and lists at their defaults.
    static constexpr uint32_t kNoClass = 18;
    static constexpr float kDefaultPan = 180.0f;
    static constexpr float kDefaultTilt = 90.0f;
    // The most sub-fixtures of its own a model can hold and still be read.
    static constexpr size_t kMaxOwnSubs = 192;

    // The manufacturer (may be null) becomes the parent through its part.
    CPersModel(CColourManager* colourManager, CGoboManager* goboManager, CPersModelOwner* manufacturer);
    // Deletes the modes and the change log, then subs and wheels.
    ~CPersModel() override;

    // Copies class, alias, angles, modes, change log, mapping, width, subs
    // and wheels; the label is left to the caller.
    void Assign(const CPersModel& other);

    const std::string& GetAlias() const { return m_alias; }
    void SetAlias(const std::string& alias, bool silent);
    // The stored class; 18 when none is set.
    uint32_t GetStoredClass() const { return m_class; }
    // The stored class, or the derived one when none is set.
    uint32_t GetClass() const;
    uint32_t DetectClass() const;
    // Each stores a different value, notifies and marks the model modified.
    void SetClass(uint32_t fixtureClass);
    void SetAnglePan(float degrees);
    void SetAngleTilt(float degrees);
    float GetAnglePan() const { return m_anglePan; }
    float GetAngleTilt() const { return m_angleTilt; }
    // The word new fixtures of the model are named from.
    std::string GetFixtureLabel() const;

    CPersMode* AddMode(const std::string& label, int position, bool silent);
    void RemoveMode(CPersMode* mode, bool silent);
    void MoveMode(CPersMode* mode, int places);
    CPersMode* FindMode(const std::string& label) const;
    CPersMode* GetMode(int index) const;
    int GetCountMode() const { return static_cast<int>(m_modes.size()); }
    int GetModeIndex(const CPersMode* mode) const;
    // The label a new mode gets: the wanted one, else "%s - Copy", else
    // "%s - Copy (%i)"; an empty one gives "01", "02" ...
    std::string UniqueModeLabel(const std::string& wanted) const;

    // A new entry dated with the given date and time of day.
    CPersChange* AddChange(const std::string& username, const std::string& notes, const CDateAndTime& now,
                           int position, bool silent);
    void RemoveChange(CPersChange* entry, bool silent);
    CPersChange* GetChange(int index) const;
    int GetCountChange() const { return static_cast<int>(m_changes.size()); }
    int GetChangeIndex(const CPersChange* entry) const;

    using CPersMode::GetCountSub;
    using CPersMode::GetSub;
    using CPersSub::GetCountChannel;
    using CPersMode::GetMatrixMapping;
    using CPersMode::GetMatrixWidth;
    // The model's own subs followed by those of the mode (when it is the model's).
    CPersSub* GetSub(const CPersMode* mode, int index) const;
    int GetCountSub(const CPersMode* mode) const;
    uint32_t GetMatrixWidth(const CPersMode* mode) const;
    uint32_t GetMatrixMapping(const CPersMode* mode) const;
    uint32_t GetCountChannel(CPersMode* mode);

    static bool LessByLabel(const CPersModel* a, const CPersModel* b);

    CPersModelOwner* GetOwner() const { return GetManufacturer(); }
    CPersModel* GetModel() const override;
    int FillAddress(CMacro& macro) const override;
    void Emit(int32_t command, const CArgument& value) override;
    void SendNotify(uint32_t notification) override;
    void InvalidateCountChannel() override;
    bool IsModified() const override;
    void SetModified(bool modified) override;

    void OnMacro(const CMacro& macro) override;
    // Questions answered in one batch; edits made as the user's, reporting.
    void OnCommand(const CMacro& macro) override;
    CDigest ComputeDigest() override;

    // A "model" element; quietly.
    void ReadXml(const TiXmlElement* element) override;
    void WriteXml(TiXmlElement* element) const override;

private:
    // The first information of the modes from the index asked for on, in
    // macros of at most CPersModeList::kModesPerMacro modes, in order.
    void AnswerModes(const CMacro& request, CMacroBatch& batch) const;
    // The summary of all modes (CPersModeList::SSummary) in one macro.
    void AnswerModeSummaries(const CMacro& request, CMacroBatch& batch);
    // What the model's digest feeds before and after its modes' digests.
    void AddDigestHead(CDigestBuilder& builder) const;
    void AddDigestTail(CDigestBuilder& builder) const;
    // Passes up the answer to a confirmation poll: under the engine, only
    // while no earlier one waits for the user interface.
    void PassPollAnswer(CMacroBatch&& batch);
    // A mode of this label, taken as free, at the position (the end for -1).
    CPersMode* NewMode(const std::string& label, int position, bool silent);
    void DeleteModes();
    void DeleteChanges();
    bool AnyModeHas(uint32_t feature) const;

    // What the subs, modes and wheels below the model ask their model for.
    friend class CPersSub;
    CColourManager* m_colourManager;
    CGoboManager* m_goboManager;
    CPersModelOwner* m_manufacturer;

    std::vector<CPersMode*> m_modes;
    std::vector<CPersChange*> m_changes;
    std::string m_alias;
    uint32_t m_class = kNoClass;
    float m_anglePan = kDefaultPan;
    float m_angleTilt = kDefaultTilt;
    // The derived class, kept while nothing below the model changed.
    // The mark of the last answer to a confirmation poll queued for the
    // user interface.
    uint64_t m_pollAnswerMark = 0;
    // Made with the digest: the one digest of the modes' digests, and the
    // model's digest with it in place of them (the folded digest, which a
    // mirror without mode mirrors makes alike).
    CDigest m_modesDigest;
    CDigest m_foldedDigest;
    uint64_t m_digestGeneration = 0;
    mutable uint64_t m_derivedGeneration = 0;
    mutable uint32_t m_derivedClass = kNoClass;
    mutable bool m_derivedClassValid = false;
};
