#pragma once
#include "engine/EnginePart.h"
#include "engine/matrix/BaseMatrixMember.h"
#include "engine/matrix/MatrixCellLayout.h"

#include <cstdint>
#include <string>
#include <vector>

class CArgument;
class CAttributeSources;
class CFixtureManager;
class CFixtureSub;
class CMatrix;
class TiXmlElement;

// One fixture placed on the matrix grid: it names its fixture (a whole
// fixture, a sub-fixture or a matrix layer) by label, binds to it when a
// fixture of that label exists, and copies the cells it covers from the
// matrix image into its fixture's attributes as a source of its own.
//
// Engine thread only.
class CMatrixMember : public CEnginePart, public CBaseMatrixMember
{
public:
    static constexpr uint32_t kNotifyRotation = 191;

    // Binds at once when a fixture of the name exists.
    CMatrixMember(CMatrix* matrix, CFixtureManager* fixtures, const std::string& name);
    // Announces its release, then withdraws from its fixture.
    ~CMatrixMember() override;

    void OnMacro(const CMacro& macro) override;

    // The bound fixture's current label, or the stored name while unbound.
    std::string GetFixtureName() const override;
    CFixtureSub* GetFixture() const { return m_fixture; }
    bool LacksColour() const { return m_lacksColour; }
    int32_t GetIndex() const;

    // Unbound: binds to the fixture of the name (layers, fixtures, then
    // sub-fixtures). Bound: announces the fixture's label.
    void Resolve();
    // Withdraws every contribution, keeps the fixture's label as the name
    // and unbinds.
    void Release();
    void SetFixtureManager(CFixtureManager* fixtures) { m_fixtures = fixtures; }
    void SetFixtureName(const std::string& name);
    void SetX(int32_t x);
    void SetY(int32_t y);
    void SetRotation(int32_t rotation);
    void SetSelected(bool selected);
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified);
    // The lowest..highest column the member may take (see the placement limits).
    int32_t ClampX(int32_t x) const;

    // The number of cells and the matrix position of cell i.
    uint32_t GetCellCount() const;
    CPoint GetCellPosition(uint32_t cell) const;
    // Copies the covered cells into the fixture's attributes.
    void Update();

    void WriteXml(TiXmlElement& element);
    void ReadXml(const TiXmlElement& element);

private:
    void Notify(uint32_t number);
    using CEnginePart::Notify;
    void MarkModified();
    void Bind(CFixtureSub* fixture);
    // The fixture of cell i (the bound fixture itself for a single cell).
    CFixtureSub* CellFixture(uint32_t cell) const;
    SMatrixCellShape Shape() const;
    // How many cells a member looks up together before it visits them.
    static constexpr uint32_t kCellBatch = 32;
    // Calls visit(stack, cell, pixel) for every cell whose fixture has a
    // stack of the attribute (or one it falls back to); pixel is the index of
    // the cell's pixel in the matrix image, -1 off the grid.
    template <typename Visit>
    void ForEachCell(int32_t attribute, Visit&& visit);
    // The index of the matrix image's pixel at the cell, -1 off the grid.
    int32_t PixelIndex(const CPoint& cell) const;
    void OfferCell(CAttributeSources& stack, const CArgument& value);
    void UpdateColour();
    void UpdateIntensity();
    void UpdateIndicate();

    CMatrix* m_matrix;
    CFixtureManager* m_fixtures;
    CFixtureSub* m_fixture = nullptr;
    bool m_modified = false;
    bool m_lacksColour = false;
    // Each cell's pixel index for the placement, shape and grid they were
    // worked out for: worked out again only when one of those changed.
    struct SCellPixels
    {
        uint32_t mapping = 0;
        int32_t rotation = 0;
        int32_t x = 0;
        int32_t y = 0;
        SMatrixCellShape shape;
        int32_t gridWidth = -1;
        int32_t gridHeight = -1;
        std::vector<int32_t> pixels;
    };
    SCellPixels m_cellPixels;
};
