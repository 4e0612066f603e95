#pragma once
#include "engine/personality/BasePersonalityMode.h"
#include "engine/personality/PersLabel.h"
#include "engine/personality/PersSub.h"

#include <string>
#include <vector>

class CPersModel;

// One DMX layout of a fixture type: wheels and sub-fixtures of its own added
// to those of its model, and the matrix description (width and pixel order)
// of a matrix fixture. Owned by a model; the model itself derives from it.
// Threads as for CPersSub.
//
// A big library holds hundreds of thousands of modes, most of them a label
// and nothing else: a mode is a sub (whose last word holds the mode's matrix
// description), its shared label and a one-pointer list of subs (72 bytes,
// 80 with the allocator's rounding), and its model is its engine parent.
class CPersMode : public CPersSub
{
public:
    // The mapping of a mode that is no matrix.
    static constexpr uint32_t kNoMapping = CBasePersonalityMode::kNoMapping;

    // A mode of the model (not null).
    CPersMode(CPersModel* parent, const std::string& label, int32_t objectType);
    // Deletes the subs, last first, then (as a sub) the wheels.
    ~CPersMode() override;

    CPersSub* GetSub(int index) const;
    int GetCountSub() const { return static_cast<int>(m_subs.size()); }
    int IndexOfSub(const CPersSub* sub) const;
    CPersSub* AddSub(int32_t objectType, int position, bool silent);
    void RemoveSub(CPersSub* sub, bool silent);

    // A double quote in the label becomes an apostrophe, so that the
    // personality text form, which quotes labels, still names the mode.
    virtual void SetLabel(const std::string& label, bool silent);
    void SetMatrixMapping(uint32_t mapping, bool silent);
    // Stores a different width and notifies 182 (not silently).
    void SetMatrixWidth(uint32_t width);
    // Copies mapping, width, subs and wheels; not the label.
    void Assign(const CPersMode& other);

    const std::string& GetLabel() const { return m_label.Get(); }
    uint32_t GetMatrixMapping() const { return m_matrixMapping; }
    uint32_t GetMatrixWidth() const { return m_matrixWidth; }

    CPersModel* GetModel() const override;
    // The model of a mode; null for the model itself.
    CPersModel* GetParentModel() const;
    int FillAddress(CMacro& macro) const override;
    void Emit(int32_t command, const CArgument& value) override;
    void SendNotify(uint32_t notification) override;
    void InvalidateCountChannel() override;
    void CalculateCountChannel() override;
    bool IsModified() const override;
    void SetModified(bool modified) override;

    void OnMacro(const CMacro& macro) override;
    void OnCommand(const CMacro& macro) override;
    // Mapping, width, label, the subs' and the own wheels' digests.
    CDigest ComputeDigest() override;

    // A "mode" element; quietly.
    void ReadXml(const TiXmlElement* element) override;
    void WriteXml(TiXmlElement* element) const override;

    // A label with its double quotes turned into apostrophes.
    static std::string SafeLabel(const std::string& label);

protected:
    // For the model: no model above it, its own object type.
    CPersMode(EHolder holder, CEnginePart* parent, int32_t objectType);

    // The attributes a mode and a model share, read and logged alike.
    void ReadMatrixWidth(const TiXmlElement* element);
    void ReadMatrixMapping(const TiXmlElement* element);
    void WriteMatrix(TiXmlElement* element) const;
    // Deletes every sub, telling the engine first.
    void DeleteSubs();

    // The matrix mapping and width are the sub's packed fields.
    CPersLabel m_label;
    CPersList<CPersSub> m_subs;
};
