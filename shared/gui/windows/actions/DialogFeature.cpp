/*
 * Offers the features that a task kind allows, starting on the current one. Rows are positions in
 * m_features, so RowOf turns a feature into a row and GetChosen turns the row back into a feature.
 */
#include "gui/windows/actions/DialogFeature.h"

#include "gui/AreaServices.h"
#include "utils/actions/ActionTaskVocabulary.h"

#include <algorithm>

namespace {

std::int32_t RowOf(std::span<const std::int32_t> list, std::int32_t value)
{
    const auto found = std::find(list.begin(), list.end(), value);
    // In a list of 3, 8 and 12, value 8 gives row 1; a value not in the list gives -1, so no row
    // is chosen.
    return found == list.end() ? -1 : std::int32_t(found - list.begin());
}

} // namespace

CDialogFeature::CDialogFeature(CArea2* parent, std::int32_t kind, std::int32_t feature)
    : CDialogActionChooser(parent, 600, 300, "CDialogFeature", "Select Feature",
                           CAreaServices::Translate("Features", true), "",
                           std::int32_t(ActionTaskFeaturesOfKind(kind).size()),
                           RowOf(ActionTaskFeaturesOfKind(kind), feature))
    , m_features(ActionTaskFeaturesOfKind(kind))
{
    CentreChosen();
}

std::int32_t CDialogFeature::GetChosen() const
{
    const std::int32_t row = GetChosenRow();
    return row >= 0 && row < std::int32_t(m_features.size()) ? m_features[std::size_t(row)]
                                                              : kActionTaskFeatureUnknown;
}

std::string CDialogFeature::RowText(std::int32_t row) const
{
    return row >= 0 && row < std::int32_t(m_features.size()) ? ActionTaskFeatureName(m_features[std::size_t(row)])
                                                              : std::string();
}
