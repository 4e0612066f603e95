#pragma once
#include "engine/EnginePart.h"
#include "engine/personality/PersList.h"

#include <cstdint>
#include <vector>

class CArgument;
class CColourManager;
class CGoboManager;
class CMacro;
class CPersMode;
class CPersModel;
class CPersModelOwner;
class CPersWheel;
class TiXmlElement;

// One independently controlled part of a fixture type (a cell of a
// multi-cell fixture, a pixel of a matrix): its own wheels and its own block
// of DMX channels. Owned by a model (object type PersModelSub) or a mode
// (PersModeSub). It is also the base of the mode and the model, which take
// from it the wheel list, the channel count, the modified state, the address
// of objects in macros and the reading and writing of "part" elements.
//
// A library holds hundreds of thousands of modes, so a sub keeps only what
// it cannot ask its holders for: the colour and gobo managers and the
// manufacturer are its model's, its owner is its engine parent, and its
// lists are one pointer each, empty without a block.
//
// Built and read on the engine thread or on a manufacturer's loader thread
// before the hand-over (reading sends nothing and marks nothing modified);
// afterwards engine thread only. No locks.
class CPersSub : public CEnginePart
{
public:
    // The most DMX channels a sub spans; range offsets stay within 0..511.
    static constexpr uint32_t kMaxChannels = 512;

    // An empty sub owned by the mode (or model); the owner is its parent.
    CPersSub(CPersMode* ownerMode, int32_t objectType);
    // Deletes the wheels, last first.
    ~CPersSub() override;

    CPersWheel* GetWheel(int index) const;
    int CountWheels() const { return static_cast<int>(m_wheels.size()); }
    int GetCountWheel(uint32_t part) const;
    // The instance-th wheel (from 0) of the part, or null.
    CPersWheel* FindWheelByPart(uint32_t part, uint32_t instance) const;
    // The wheel that serves a feature, or null.
    CPersWheel* FindWheel(uint32_t feature) const;
    int IndexOfWheel(const CPersWheel* wheel) const;
    // Null when the part's limit of wheels is reached.
    CPersWheel* AddWheel(uint32_t part, int position, bool silent);
    void RemoveWheel(CPersWheel* wheel, bool silent);
    void MoveWheel(CPersWheel* wheel, int places);
    // Becomes a copy of the other sub, within the wheel limits.
    void Assign(const CPersSub& other);
    // The most wheels of a part one holder takes by command or copy; -1
    // for no limit.
    static int WheelLimit(uint32_t part);

    uint32_t GetCountChannel();
    virtual void CalculateCountChannel();
    virtual void InvalidateCountChannel();

    virtual bool IsModified() const;
    virtual void SetModified(bool modified);

    // The position in the owner mode, -1 without owner.
    int GetIndex() const;
    virtual CPersModel* GetModel() const;
    // The mode (or model) that owns this sub; null for a mode or a model.
    CPersMode* GetOwnerMode() const;
    // The model's; null without a model.
    CPersModelOwner* GetManufacturer() const;
    CColourManager* GetColourManager() const;
    CGoboManager* GetGoboManager() const;

    // Writes the address and returns the next free index level.
    virtual int FillAddress(CMacro& macro) const;
    // A reply-shaped report addressed to the object, through Notify.
    void Emit(int32_t command, const CArgument& value) override;
    virtual void SendNotify(uint32_t notification);

    bool SupportsFeature(uint32_t feature) const;
    bool HasChannelFunction(uint32_t feature, int function) const;
    int GetCountColourSlot() const;
    bool HasColourMix() const;
    bool HasRgbMix() const;
    bool HasCmyMix() const;

    // The "part" children of a "sub" element; quietly.
    virtual void ReadXml(const TiXmlElement* element);
    virtual void WriteXml(TiXmlElement* element) const;
    // One wheel element; new or reused wheel by part.
    void ReadPart(const TiXmlElement* element);
    // Links the wheels that commonly share control channels.
    void LinkWheels();
    void WriteParts(TiXmlElement* element) const;

    void OnMacro(const CMacro& macro) override;
    virtual void OnCommand(const CMacro& macro);
    // The wheels' digests in order.
    CDigest ComputeDigest() override;

    // The wheel object type of wheels this holder creates.
    int32_t GetWheelObjectType() const;

protected:
    // What the object is, so that its parent is read as what it is.
    enum class EHolder : uint8_t
    {
        Sub,   // the parent is the owner mode
        Mode,  // the parent is the model
        Model, // the parent is the manufacturer's part, or none
    };

    // For modes and models: no owner mode, the given engine parent.
    CPersSub(CEnginePart* parent, EHolder holder, int32_t objectType);
    EHolder GetHolder() const { return static_cast<EHolder>(m_holder); }

    // The wheel a "part" element of the part goes to: a new one for parts
    // that may repeat, else the existing one of the part.
    CPersWheel* GetWheelForPart(uint32_t part);
    CPersWheel* NewWheel(uint32_t part, int position);
    // Command 59: value 1 the places, value 2 the wheel index, both floats
    // taken toward zero; values that are no numbers or too large do nothing.
    void MoveWheelByCommand(const CMacro& macro);
    // Deletes every wheel, telling the engine first.
    void DeleteWheels();
    void ClearCountStale() { m_countStale = false; }
    bool IsCountStale() const { return m_countStale; }
    void MarkCountStale() { m_countStale = true; }
    // True when it changed.
    bool StoreCount(uint32_t count);

    // The most channels a count holds, and the widest matrix a mode or model
    // keeps (its width is held to 0..512 when read or set).
    static constexpr uint32_t kMaxCount = (1u << 13) - 1;
    static constexpr uint32_t kMaxMatrixWidth = 512;

    // The modified mark and whether it was handed up, through copies, as
    // the marks are packed; defined beside SetModifiedMark (PersChildren.h).
    template <typename ClearChildren, typename ReportUp>
    void MarkModified(bool modified, ClearChildren clearChildren, ReportUp reportUp);

    // The small fields share one word, which fills the part's last word, so
    // that a mode is 72 bytes: the modified marks, the count and what it is
    // for the sub; the matrix description (a mapping code 0..8, 9 for none,
    // and the cells in one row, 0 for none) for a mode or model, which a
    // plain sub leaves as it is.
    uint32_t m_modified : 1 = 0;
    uint32_t m_modifiedReported : 1 = 1;
    uint32_t m_matrixMapping : 4 = 9;
    uint32_t m_matrixWidth : 10 = 0;

private:
    uint32_t m_countStale : 1 = 1;
    uint32_t m_holder : 2;
    uint32_t m_count : 13 = 0;

protected:
    CPersList<CPersWheel> m_wheels;
};

