// The firmware dialog over the firmware library's mirrors fed by hand: the
// newest file of the model chosen at the start, the list's texts and
// colours, presses and double clicks on rows of the model, of another model
// and below the last, the keys, and a chosen file the library drops.
#include "VessaDialogRig.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/vessa/DialogFirmware.h"
#include "proxy/firmware/PrxFirmware.h"
#include "proxy/firmware/PrxFirmwareManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace vessa_dialog_test;

namespace {

const CColourRgba kGrey(127, 127, 127, 255);

class DialogFirmwareTest : public ::testing::Test
{
protected:
    // Four files: 1.20, 1.22 build 3 and 1.22 for the Brendix1 (model 0)
    // around a Tessor file (model 6) in the library's order.
    void FillLibrary()
    {
        rig.Firmwares(4);
        rig.Firmware(0, 0, CVersionNumber(1, 20, 0), CDate(2015, 6, 1), 300000, "/fw/b120.xml");
        rig.Firmware(1, 6, CVersionNumber(1, 30, 0), CDate(2016, 3, 8), 2000000, "/fw/t130.xml");
        rig.Firmware(2, 0, CVersionNumber(1, 22, 3), CDate(2016, 1, 2), 1500, "/fw/b1223.xml");
        rig.Firmware(3, 0, CVersionNumber(1, 22, 0), CDate(2021, 2, 30), 900, "/fw/b122.xml");
        rig.Posted();
    }
    CDialogFirmware* Open(std::int32_t model)
    {
        return rig.Open(CDialogFirmware::CreateInto(rig.opener, rig.hub.GetFirmwareManager(), model));
    }
    std::string Cell(CDialogFirmware* dialog, std::int32_t column, std::int32_t row, CColourRgba* colour = nullptr,
                     bool* highlighted = nullptr)
    {
        std::string text;
        CColourRgba shown(1, 2, 3, 4);
        bool lit = false;
        dialog->GetCell(column, row, text, shown, lit);
        if (colour)
            *colour = shown;
        if (highlighted)
            *highlighted = lit;
        return text;
    }
    CPrxFirmware* File(std::uint32_t n) { return rig.hub.GetFirmwareManager()->GetFirmware(n); }

    VessaDialogRig rig;
};

TEST_F(DialogFirmwareTest, TheNewestFileOfTheModelIsChosenHighlightedAndInViewAndTheLibraryIsScanned)
{
    FillLibrary();
    CDialogFirmware* dialog = Open(0);
    // The dialog asks the library to scan its folders again.
    const std::vector<std::string> posted = rig.Posted();
    EXPECT_NE(std::find(posted.begin(), posted.end(), "95/44"), posted.end()) << ::testing::PrintToString(posted);
    ASSERT_EQ(dialog->GetSelected(), File(2)) << "1.22 build 3 is the newest Brendix1 file";
    EXPECT_EQ(dialog->GetSelected()->GetPath(), "/fw/b1223.xml");
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    EXPECT_EQ(dialog->GetGrid()->GetRowCount(), 4u);
    EXPECT_TRUE(dialog->GetGrid()->IsRowVisible(2));
    CColourRgba colour;
    bool highlighted = false;
    Cell(dialog, 0, 2, &colour, &highlighted);
    EXPECT_TRUE(highlighted);
    EXPECT_EQ(colour, dialog->GetBackgroundColour()) << "the chosen row's text is drawn over the highlight";
    EXPECT_EQ(dialog->GetCaptionBar()->GetCaption(), "SELECT FIRMWARE");
    EXPECT_EQ(dialog->GetGrid()->GetHeaderTitle(0), "FIRMWARE");
    EXPECT_EQ(dialog->GetGrid()->GetHeaderTitle(3), "SIZE");

    // For a model without a file nothing is chosen and Ok stays off.
    EXPECT_EQ(Open(7)->GetSelected(), nullptr);
    EXPECT_FALSE(Open(7)->GetOkButton()->IsEnabled());
}

TEST_F(DialogFirmwareTest, CellsShowModelVersionDateAndSizeGreyForOtherModels)
{
    FillLibrary();
    CDialogFirmware* dialog = Open(0);
    struct Row
    {
        std::int32_t row;
        const char* model;
        const char* version;
        const char* date;
        const char* size;
    };
    const Row rows[] = {
        {0, "Brendix1", "1.20", "2015-06-01", "292kB"},
        {1, "Tessor", "1.30", "2016-03-08", "1MB"},
        {2, "Brendix1", "1.22", "2016-01-02", "1kB"},
        // 30 February is no date.
        {3, "Brendix1", "1.22", "not-a-date-time", "900"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(Cell(dialog, 0, r.row), r.model);
        EXPECT_EQ(Cell(dialog, 1, r.row), r.version);
        EXPECT_EQ(Cell(dialog, 2, r.row), r.date);
        EXPECT_EQ(Cell(dialog, 3, r.row), r.size);
    }
    CColourRgba colour;
    bool highlighted = true;
    Cell(dialog, 0, 1, &colour, &highlighted);
    EXPECT_EQ(colour, kGrey);
    EXPECT_FALSE(highlighted);
    Cell(dialog, 0, 0, &colour, &highlighted);
    EXPECT_EQ(colour, dialog->GetTextColour());
    EXPECT_EQ(Cell(dialog, 0, 4), "") << "below the last row";

    // Minor versions under ten keep two digits.
    rig.Firmware(0, 0, CVersionNumber(2, 5, 0), CDate(2015, 6, 1), 300000, "/fw/b205.xml");
    EXPECT_EQ(Cell(dialog, 1, 0), "2.05");
}

TEST_F(DialogFirmwareTest, DateTextsAgainstTheCalendar)
{
    const std::pair<CDate, const char*> cases[] = {
        {CDate(2016, 3, 8), "2016-03-08"},   {CDate(2024, 2, 29), "2024-02-29"},
        {CDate(2023, 2, 29), "not-a-date-time"}, {CDate(2021, 4, 31), "not-a-date-time"},
        {CDate(2015, 0, 1), "not-a-date-time"},  {CDate(2015, 5, 0), "not-a-date-time"},
    };
    for (const auto& [date, text] : cases)
        EXPECT_EQ(CDialogFirmware::DateText(date), text) << date.ToText();
    // A firmware whose file gives no date shows none, not the default day
    // 2007-01-01.
    EXPECT_EQ(CDialogFirmware::DateText(CBaseFirmware().GetDate()), "not-a-date-time");
}

TEST_F(DialogFirmwareTest, AGreyRowIsHighlightedButNeverConfirmed)
{
    FillLibrary();
    CDialogFirmware* dialog = Open(0);
    dialog->PressRow(1);
    EXPECT_EQ(dialog->GetSelected(), File(1));
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    bool highlighted = false;
    Cell(dialog, 0, 1, nullptr, &highlighted);
    EXPECT_TRUE(highlighted);
    dialog->DoubleClickRow(1);
    EXPECT_EQ(dialog->GetDialogResult(), 0);
    // Return does nothing while Ok is off, but is taken.
    EXPECT_EQ(Key(*dialog, SDLK_RETURN), std::make_pair(true, true));
    EXPECT_EQ(dialog->GetDialogResult(), 0);
    rig.Frame();
    EXPECT_EQ(rig.opener->GetModalChild(), dialog);

    // Below the last row: no choice, Ok off.
    dialog->PressRow(0);
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    dialog->PressRow(9);
    EXPECT_EQ(dialog->GetSelected(), nullptr);
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());

    // Escape always cancels.
    EXPECT_EQ(Key(*dialog, SDLK_ESCAPE), std::make_pair(true, true));
    EXPECT_EQ(dialog->GetDialogResult(), 2);
    rig.Frame();
    EXPECT_EQ(rig.opener->results, (std::vector<std::int32_t>{2}));
}

TEST_F(DialogFirmwareTest, ADoubleClickOnARowOfTheModelAndReturnConfirm)
{
    FillLibrary();
    CDialogFirmware* dialog = Open(0);
    dialog->DoubleClickRow(3);
    EXPECT_EQ(dialog->GetDialogResult(), 1);
    EXPECT_EQ(dialog->GetSelected(), File(3));
    rig.Frame();
    dialog = Open(0);
    dialog->PressRow(0);
    EXPECT_EQ(Key(*dialog, SDLK_RETURN), std::make_pair(true, true));
    EXPECT_EQ(dialog->GetDialogResult(), 1);
    EXPECT_EQ(dialog->GetSelected()->GetPath(), "/fw/b120.xml");
    // Other keys are not the dialog's.
    EXPECT_EQ(Key(*dialog, SDLK_a), std::make_pair(false, false));
    rig.Frame();
    EXPECT_EQ(rig.opener->results, (std::vector<std::int32_t>{1, 1}));
}

TEST_F(DialogFirmwareTest, AChosenFileTheLibraryDropsIsNoLongerChosen)
{
    FillLibrary();
    CDialogFirmware* dialog = Open(0);
    // The library shrinks from the front: the first mirror goes.
    dialog->PressRow(0);
    CPrxFirmware* second = File(1);
    rig.Firmwares(3);
    EXPECT_EQ(dialog->GetSelected(), nullptr);
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    EXPECT_EQ(dialog->GetGrid()->GetRowCount(), 3u);
    EXPECT_EQ(Key(*dialog, SDLK_RETURN), std::make_pair(true, true));
    EXPECT_EQ(dialog->GetDialogResult(), 0);

    // A choice that stays is kept; the rows follow the mirrors' answers.
    ASSERT_EQ(File(0), second);
    dialog->PressRow(0);
    rig.Firmware(0, 0, CVersionNumber(1, 40, 0), CDate(2017, 1, 1), 10, "/fw/b140.xml");
    EXPECT_EQ(dialog->GetSelected(), second);
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled()) << "the file now holds a Brendix1 firmware";
    rig.Firmwares(0);
    EXPECT_EQ(dialog->GetSelected(), nullptr);
    EXPECT_EQ(dialog->GetGrid()->GetRowCount(), 0u);
}

TEST_F(DialogFirmwareTest, TheLayoutKeepsTheListBesideTheButtonColumn)
{
    FillLibrary();
    CDialogFirmware* dialog = Open(0);
    EXPECT_EQ(dialog->GetWidth(), 700);
    EXPECT_EQ(dialog->GetHeight(), 300);
    const CAreaButtonSoft* ok = dialog->GetOkButton();
    const CAreaButtonSoft* cancel = dialog->GetCancelButton();
    EXPECT_EQ(cancel->GetBottom(), 300);
    EXPECT_EQ(ok->GetX() + ok->GetWidth(), 700);
    EXPECT_EQ(cancel->GetY() - ok->GetBottom(), 4);
    EXPECT_EQ(dialog->GetGrid()->GetX(), dialog->GetCaptionBar()->GetWidth() + 4);
    EXPECT_EQ(dialog->GetGrid()->GetX() + dialog->GetGrid()->GetWidth(), ok->GetX() - 4);
    EXPECT_EQ(dialog->GetGrid()->GetHeight(), 300);
}

} // namespace
