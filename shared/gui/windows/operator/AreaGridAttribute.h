#pragma once
#include "gui/widgets/AreaGridSmart.h"
#include "utils/argument/Argument.h"

#include <cstdint>

class CProxyStagorin;
class CPrxFixtureSub;
class CPrxPersReference;

// The table of fixtures against attributes: one row per fixture or
// sub-fixture, column 0 the owner's text, every further column one
// attribute headed by its icon, each cell the value as a small picture (or
// a number in green). The owner supplies everything through callbacks.
//
// User-interface thread only.
class CAreaGridAttribute : public CAreaGridSmart<CPrxFixtureSub>
{
public:
    using ColumnFeatureCallback = void (*)(void* owner, CAreaGridAttribute* grid, std::int32_t column,
                                           std::int32_t& feature);
    using AttributeCellCallback = void (*)(void* owner, CAreaGridAttribute* grid, std::int32_t column,
                                           std::int32_t row, std::int32_t& feature, CArgument& value,
                                           bool& highlighted, CPrxPersReference& personality, std::int32_t& number);

    CAreaGridAttribute(CArea2* parent, CProxyStagorin* hub, bool showSelection);

    void SetColumnFeatureCallback(void* owner, ColumnFeatureCallback function);
    void SetAttributeCellCallback(void* owner, AttributeCellCallback function);
    // The icon size: the header's height.
    std::int32_t GetIconSize() const { return GetHeaderHeight(); }

    void SetColumnCount(std::uint32_t count) override;
    void Layout() override;
    void DrawCell(std::int32_t column, std::int32_t row, CQuorvixImage& image) override;
    void DrawHeader(CBaseImage& image) override;

    // Features whose value picture is a 20-pixel-wide bar.
    static bool IsNarrowFeature(std::int32_t feature);

private:
    void ApplyColumnWidths();

    CProxyStagorin* m_hub;
    void* m_featureOwner = nullptr;
    ColumnFeatureCallback m_feature = nullptr;
    void* m_cellOwner = nullptr;
    AttributeCellCallback m_cell = nullptr;
};
