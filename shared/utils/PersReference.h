#pragma once
#include <string>

class CPersManufacturer;
class CPersModel;
class CPersMode;
class CPersSub;

// Names the personality a fixture, sub-fixture or matrix layer uses: a
// manufacturer of the engine's personality library, one of its models,
// optionally one of the model's modes and optionally one sub-fixture. The
// pointers point into the library tree and own nothing; the holders keep them
// consistent. Engine thread only.
class CPersReference
{
public:
    CPersReference() = default;

    void Clear();

    CPersManufacturer* GetManufacturer() const { return m_manufacturer; }
    CPersModel* GetModel() const { return m_model; }
    CPersMode* GetMode() const { return m_mode; }
    CPersSub* GetSub() const { return m_sub; }

    void SetManufacturer(CPersManufacturer* manufacturer) { m_manufacturer = manufacturer; }
    void SetModel(CPersModel* model) { m_model = model; }
    void SetSub(CPersSub* sub) { m_sub = sub; }

    // Equality is the equality of all four pointers.
    bool Differs(const CPersReference& other) const;

    // The one-line text form that names a personality by labels, shared by
    // the engine and the user-interface references: the manufacturer and model
    // labels in double quotes when there are such (null: left out), then the
    // mode label in double quotes or "-" without a mode, then the sub's index
    // in its owner in double quotes (-1 for none); parts separated by blanks,
    // labels copied as they are.
    static std::string FormatText(const std::string* manufacturer, const std::string* model,
                                  const std::string* mode, int subIndex);

private:
    CPersManufacturer* m_manufacturer = nullptr;
    CPersModel* m_model = nullptr;
    CPersMode* m_mode = nullptr;
    CPersSub* m_sub = nullptr;
};
