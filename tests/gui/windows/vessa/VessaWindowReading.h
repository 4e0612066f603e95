#pragma once
// Reading the controller manager window as the operator sees it: which of
// its buttons are enabled, and the texts and colours of its property rows.
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/windows/vessa/VessaProperties.h"
#include "gui/windows/vessa/WindowVessaManager.h"
#include "utils/colour/ColourRgba.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace vessawindow_test {

inline const CColourRgba kRed(255, 0, 0, 255);
inline const CColourRgba kOrange(255, 128, 0, 255);

// The buttons enabled, one letter each: Browse, Blink, Upgrade, Date and
// time, Factory defaults, Calibration, Backup, Restore; '-' where disabled.
inline std::string Enabled(CWindowVessaManager* w)
{
    std::string text;
    text += w->GetBrowseButton()->IsEnabled() ? 'w' : '-';
    text += w->GetBlinkButton()->IsEnabled() ? 'b' : '-';
    text += w->GetUpgradeButton()->IsEnabled() ? 'u' : '-';
    text += w->GetDateTimeButton()->IsEnabled() ? 't' : '-';
    text += w->GetDefaultsButton()->IsEnabled() ? 'f' : '-';
    text += w->GetCalibrationButton()->IsEnabled() ? 'c' : '-';
    text += w->GetBackupButton()->IsEnabled() ? 'k' : '-';
    text += w->GetRestoreButton()->IsEnabled() ? 'r' : '-';
    return text;
}

// The property row of the name, -1 when the list lacks it.
inline std::int32_t PropertyRow(CWindowVessaManager* w, const std::string& name)
{
    const auto& ids = w->GetPropertyIds();
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (VessaPropertyName(ids[i]) == name)
            return std::int32_t(i);
    return -1;
}

// The value shown in the property row of the name, and its colour.
inline std::string PropertyValue(CWindowVessaManager* w, const std::string& name, CColourRgba* colour = nullptr)
{
    std::string text;
    CColourRgba shown(1, 2, 3, 4);
    bool highlighted = false;
    w->GetPropertyCell(1, PropertyRow(w, name), text, shown, highlighted);
    if (colour)
        *colour = shown;
    return text;
}

inline CColourRgba PropertyColour(CWindowVessaManager* w, const std::string& name)
{
    CColourRgba colour;
    PropertyValue(w, name, &colour);
    return colour;
}

// Presses and releases a button that must be enabled, as a click does.
inline void Click(CAreaButtonSoft* button)
{
    ASSERT_TRUE(button->IsEnabled()) << button->GetName();
    button->SimulatePress();
    button->SimulateRelease();
}

} // namespace vessawindow_test
