/*
 * Shows the ready-made actionlists by name and icon, with the row number passed straight to the
 * template vocabulary, and leaves the choosing itself to the base chooser.
 */
#include "gui/windows/actions/DialogActionTemplate.h"

#include "utils/actions/ActionTaskVocabulary.h"

CDialogActionTemplate::CDialogActionTemplate(CArea2* parent)
    : CDialogActionChooser(parent, 650, 300, "CDialogActionTemplate", "Select Template", "TEMPLATE", "source",
                           kActionTemplateCount, 0)
{
    CentreChosen();
}

std::string CDialogActionTemplate::RowText(std::int32_t row) const
{
    return ActionTemplateName(row);
}

std::string CDialogActionTemplate::RowIcon(std::int32_t row) const
{
    return ActionTemplateIcon(row);
}
