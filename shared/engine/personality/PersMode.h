#pragma once
#include "engine/personality/BasePersonalityMode.h"
#include "engine/personality/PersSub.h"

#include <string>
#include <vector>

class CPersModel;

// One DMX layout of a fixture type: wheels and sub-fixtures of its own added
// to those of its model, and the matrix description (width and pixel order)
// of a matrix fixture. Owned by a model; the model itself derives from it.
// Threads as for CPersSub.
class CPersMode : public CPersSub, public CBasePersonalityMode
{
public:
    // The model passes no parent and its own object type.
    CPersMode(CPersModel* parent, CColourManager* colourManager, CGoboManager* goboManager,
              CPersModelOwner* manufacturer, const std::string& label, int32_t objectType);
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

    CPersModel* GetModel() const override;
    CPersModel* GetParentModel() const { return m_parent; }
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
    // The attributes a mode and a model share, read and logged alike.
    void ReadMatrixWidth(const TiXmlElement* element);
    void ReadMatrixMapping(const TiXmlElement* element);
    void WriteMatrix(TiXmlElement* element) const;
    // Deletes every sub, telling the engine first.
    void DeleteSubs();

    std::vector<CPersSub*> m_subs;
    CPersModel* m_parent;
};
