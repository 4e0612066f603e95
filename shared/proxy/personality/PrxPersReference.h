#pragma once
#include "utils/argument/Argument.h"

#include <cstdint>
#include <string>

class CPrxPersManager;
class CPrxPersManufacturer;
class CPrxPersMode;
class CPrxPersModel;
class CPrxPersSub;
class CPrxPersWheel;
class CSubject;

// Names a personality by the mirrors of the user interface's personality
// library: manufacturer, model, mode and sub-fixture mirrors, none owned. It
// also keeps the names it was read from, so that a reference read before
// the mirrors of its manufacturer's models existed completes itself when
// they appear (ResolveModel, ResolveMode). A plain value; user-interface
// thread only.
class CPrxPersReference
{
public:
    CPrxPersReference() = default;
    // The personality dialog's choice: no sub-fixture, no names.
    CPrxPersReference(CPrxPersManufacturer* manufacturer, CPrxPersModel* model, CPrxPersMode* mode);

    void Clear();

    CPrxPersManufacturer* GetManufacturer() const { return m_manufacturer; }
    CPrxPersModel* GetModel() const { return m_model; }
    CPrxPersMode* GetMode() const { return m_mode; }
    CPrxPersSub* GetSub() const { return m_sub; }
    std::string GetManufacturerName() const { return m_manufacturerName; }
    const std::string& GetModelName() const { return m_modelName; }
    const std::string& GetModeName() const { return m_modeName; }
    int32_t GetSubIndex() const { return m_subIndex; }

    // The four mirrors and the manufacturer name (byte for byte) are equal;
    // model name, mode name and sub index are not compared.
    bool Equals(const CPrxPersReference& other) const;
    bool Differs(const CPrxPersReference& other) const { return !Equals(other); }

    // Reads the text form and looks the names up in the manager mirror (in
    // the user or the factory group), ignoring letter case; nothing is
    // loaded. A sub part that is no decimal number counts as none (-1).
    // Returns IsValid.
    bool SetText(const std::string& text, const CPrxPersManager* manager, bool user);
    // The text form built from the mirrors' labels, not from the names kept.
    std::string GetText() const;
    // The position runs over the model's sub-fixtures, then the mode's.
    // True when the sub-fixture or the kept index changed.
    bool SetSubIndex(int32_t index);
    // Manufacturer and model, and a mode when the model has modes.
    bool IsValid() const;

    // The model's class; with a sub-fixture, the class of one cell.
    uint32_t GetClass() const;
    // The sub-fixture's wheel; else the model's when the feature's instance
    // lies within the model's wheels of its part; else the mode's, the
    // feature renumbered past the model's wheels.
    CPrxPersWheel* FindWheel(uint32_t feature) const;
    // The wheel of that part and index of the sub-fixture, else of the
    // model, else of the mode.
    CPrxPersWheel* GetWheel(uint32_t part, uint32_t index) const;
    bool HasFeature(uint32_t feature) const;
    CArgument GetHomeValue(uint32_t feature) const;
    // The model's channel count with the mode; 0 without model.
    uint32_t GetCountChannel() const;
    // 0 without model or with a sub-fixture; otherwise the model's own
    // sub-fixtures plus those of the mode when it is one of the model's.
    uint32_t GetCountSub() const;
    // 1 with a sub-fixture; else the mode's width when not 0; else the
    // model's (its width, else its sub-fixture count, at least 1); 0
    // without either.
    uint32_t GetMatrixWidth() const;
    // GetCountSub / GetMatrixWidth; 0 when the width is 0.
    uint32_t GetMatrixHeight() const;
    // The model's mapping, whatever the mode; 9 without model.
    uint32_t GetMatrixMapping() const;
    // The maker's own internal matrix (labels compared exactly).
    bool IsInternalMatrix() const;

    // Late completion: a model mirror of the reference's manufacturer whose
    // label equals the kept model name exactly, while no model is set.
    bool ResolveModel(CPrxPersModel* model);
    // A mode mirror of the reference's model whose label equals the kept
    // mode name exactly, while no mode is set; the sub-fixture follows.
    bool ResolveMode(CPrxPersMode* mode);

    // A mirror the reference points at is going: it lets go of it and of
    // the mirrors below it (a model's mode and sub-fixture, a mode's own
    // sub-fixture), keeping every name, so that ResolveModel and ResolveMode
    // bind the mirrors that take their places. Anything else is ignored.
    void Forget(const CSubject* mirror);

private:
    CPrxPersManufacturer* m_manufacturer = nullptr;
    CPrxPersModel* m_model = nullptr;
    CPrxPersMode* m_mode = nullptr;
    CPrxPersSub* m_sub = nullptr;
    std::string m_manufacturerName;
    std::string m_modelName;
    std::string m_modeName;
    int32_t m_subIndex = -1;
};
