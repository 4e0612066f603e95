// The controller manager's rows and buttons by model, state and firmware:
// the property rows of every model, the enabled buttons over a table of
// models, states, firmware versions and selection sizes, the version order
// they rest on checked against dpkg's, the state texts and labels drawn as
// UTF-8 of at most 64 bytes.
#include "gui/windows/vessa/VessaProperties.h"
#include "support/RunCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Joins the names into one string, so a failed comparison prints the whole list and a wrong order,
// a gap or a duplicate shows up like a wrong row. An empty list gives an empty string. The
// separator depends on the text gathered so far, so an empty name at the very front would leave no
// trace, while one further on leaves a bare ", ".
std::string Names(const std::vector<std::uint32_t>& rows)
{
    std::string text;
    for (std::uint32_t row : rows)
        text += (text.empty() ? "" : ", ") + VessaPropertyName(row);
    return text;
}

TEST(VessaPropertiesTest, RowsFollowTheModelAndWhetherTheControllerAnswered)
{
    // The order matters as much as the names: the window shows the rows in the sequence these
    // strings spell out, and the cases append each model's own rows behind the shared ones.
    const std::string common = "MAC Address, Serial, IP Address, Subnet Mask, Router, PCB Version, Firmware Version, Label";
    const std::string withDhcp =
        "MAC Address, Serial, DHCP, IP Address, Subnet Mask, Router, PCB Version, Firmware Version, Label";
    struct Case
    {
        std::int32_t model;
        std::string rows;
    };
    const Case cases[] = {
        {0, common + ", Art-Net Destination, GPI, Timecode, Time, Date, Actionlists"},
        {1, common + ", Art-Net Destination, GPI Mode, GPI, GPO, Actionlists"},
        {2, common + ", Art-Net Destination, GPI, Actionlists"},
        {3, common + ", Art-Net Destination, GPI, Actionlists"},
        {4, withDhcp + ", Art-Net Destination"},
        {5, withDhcp + ", Art-Net Destination"},
        {6, withDhcp + ", Art-Net Destination, Time, Date, Actionlists"},
        {7, withDhcp + ", Art-Net Destination, GPI Mode, GPI, Timecode, Time, Date, Actionlists"},
        {8, withDhcp + ", Art-Net Destination, GPI, Actionlists, Timecode"},
        {9, common + ", Art-Net Destination, GPI Mode, GPI, GPO, Actionlists"},
        {10, common},
        {11, common},
        {12, common},
        {13, "MAC Address, IP Address, PCB Version, Firmware Version, Label"},
    };
    // Each model is asked twice. Once the controller has answered, the full list is expected;
    // before that the list shrinks to the same two rows whatever the model, even for model 13,
    // whose full list has no serial number.
    for (const Case& c : cases) {
        EXPECT_EQ(Names(GetVessaProperties(c.model, true)), c.rows) << "model " << c.model;
        EXPECT_EQ(Names(GetVessaProperties(c.model, false)), "MAC Address, IP Address") << "model " << c.model;
    }
    // Id 17 still has a name, and the next one gives an empty text instead of failing, so a caller
    // has to expect an empty name for an id past the end.
    EXPECT_EQ(VessaPropertyName(17), "Unknown");
    EXPECT_EQ(VessaPropertyName(18), "");
}

// One letter per button: w Browse, b Blink, u Upgrade, t Set Date & Time,
// f Factory Defaults, c Calibration, k Backup, r Restore.
std::string Letters(const SVessaButtons& b)
{
    // Each button keeps its own position and a disabled one leaves a dash, so the result is eight
    // characters long for any input. "wbut-ckr" thus reads as everything enabled but Factory
    // Defaults. Enabled() in VessaWindowReading.h spells the window's real buttons in the same
    // order, which makes the two kinds of expectation comparable.
    std::string text;
    text += b.browse ? 'w' : '-';
    text += b.blink ? 'b' : '-';
    text += b.upgrade ? 'u' : '-';
    text += b.setDateTime ? 't' : '-';
    text += b.factoryDefaults ? 'f' : '-';
    text += b.calibration ? 'c' : '-';
    text += b.backup ? 'k' : '-';
    text += b.restore ? 'r' : '-';
    return text;
}

TEST(VessaPropertiesTest, ButtonsFollowModelStateFirmwareAndSelectionSize)
{
    struct Case
    {
        const char* what;
        std::int32_t model;
        std::int32_t state;
        CVersionNumber firmware;
        bool one;
        const char* enabled;
    };
    // The model 0 rows sit on both sides of each version limit. Calibration is off at 1.15.0 and
    // on at 1.19.9, backup and restore are off at 1.19.9 and on at 1.20.0, and Factory Defaults is
    // off at 1.22.0 and on at 1.22.1. In a busy state at most one button stays enabled, the one
    // that belongs to the running operation: states 4, 5 and 6 keep Upgrade, 1 keeps Backup, 2
    // keeps Restore and 3 keeps Calibration.
    const Case cases[] = {
        {"idle Brendix1 at 1.20.0", 0, 0, {1, 20, 0}, true, "wbut-ckr"},
        {"idle Brendix1 at 1.9.0", 0, 0, {1, 9, 0}, true, "--ut----"},
        {"idle Brendix1 at 1.10.0: numbers, not texts", 0, 0, {1, 10, 0}, true, "wbut----"},
        {"Brendix1 at 1.22.0 is not newer than 1.22.0", 0, 0, {1, 22, 0}, true, "wbut-ckr"},
        {"Brendix1 at 1.22.1", 0, 0, {1, 22, 1}, true, "wbutfckr"},
        {"Brendix1 at 1.15.0: calibration needs newer", 0, 0, {1, 15, 0}, true, "wbut----"},
        {"Brendix1 at 1.19.9: backup needs 1.20.0", 0, 0, {1, 19, 9}, true, "wbut-c--"},
        {"two Brendix1 at 1.30.0", 0, 0, {1, 30, 0}, false, "wbut-c--"},
        {"two idle Tessors", 6, 0, {1, 40, 0}, false, "wbu-----"},
        {"one idle Tessor", 6, 0, {1, 40, 0}, true, "wbutfckr"},
        {"one idle Brendix2", 7, 0, {1, 30, 0}, true, "wbutfckr"},
        {"one idle Pindle1", 1, 0, {1, 0, 0}, true, "wbu-f-kr"},
        {"one idle Wexo-1", 4, 0, {1, 0, 0}, true, "wbu-----"},
        {"a tester", 11, 0, {1, 0, 0}, true, "--u-----"},
        {"Tessor uploading", 6, 5, {1, 40, 0}, true, "--u-----"},
        {"Tessor preparing", 6, 4, {1, 40, 0}, true, "--u-----"},
        {"Tessor verifying", 6, 6, {1, 40, 0}, true, "--u-----"},
        {"Tessor backing up", 6, 1, {1, 40, 0}, true, "------k-"},
        {"two Tessors backing up", 6, 1, {1, 40, 0}, false, "------k-"},
        {"Wexo backing up cannot cancel", 4, 1, {1, 0, 0}, true, "--------"},
        {"Tessor restoring", 6, 2, {1, 40, 0}, true, "-------r"},
        {"Tessor calibrating", 6, 3, {1, 40, 0}, true, "-----c--"},
        {"two calibrating", 6, 3, {1, 40, 0}, false, "--------"},
        {"Tessor erasing", 6, 7, {1, 40, 0}, true, "--------"},
        {"the app", 13, 0, {1, 0, 0}, true, "--u-----"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Letters(VessaButtonsFor(c.model, c.state, c.firmware, c.one)), c.enabled) << c.what;
}

// The window's version order, newer and at least, agrees with dpkg's over
// versions whose texts sort otherwise.
TEST(VessaPropertiesTest, VersionOrderAgreesWithDpkg)
{
    // The expected values come from running dpkg, so on a machine without it there is nothing to
    // compare with and the test is skipped rather than failed.
    if (!RunCommand("command -v dpkg > /dev/null"))
        GTEST_SKIP() << "no dpkg";
    // Compared as texts, 1.9.0 would come after both 1.10.0 and 1.100.0, and 0.99.99 has the
    // largest minor and build numbers but is the oldest version. The loops pair each version with
    // itself too, where "greater" must be false and "at least" true.
    const CVersionNumber versions[] = {{1, 9, 0}, {1, 10, 0}, {1, 15, 0}, {1, 15, 1}, {1, 20, 0},
                                       {1, 22, 0}, {1, 22, 1}, {1, 100, 0}, {2, 0, 0},  {0, 99, 99}};
    const auto text = [](const CVersionNumber& v) {
        return std::to_string(v.GetMajor()) + "." + std::to_string(v.GetMinor()) + "." + std::to_string(v.GetBuild());
    };
    for (const CVersionNumber& a : versions)
        for (const CVersionNumber& b : versions) {
            const bool greater = RunCommand("dpkg --compare-versions " + text(a) + " gt " + text(b));
            const bool atLeast = RunCommand("dpkg --compare-versions " + text(a) + " ge " + text(b));
            EXPECT_EQ(CVersionNumber::IsGreaterThan(a, b), greater) << text(a) << " > " << text(b);
            EXPECT_EQ(CVersionNumber::IsAtLeast(a, b), atLeast) << text(a) << " >= " << text(b);
        }
}

TEST(VessaPropertiesTest, StateTextsAreTheDesksOwn)
{
    // The index is the state. State 0 shows the name passed in, and most busy texts end in a space
    // because a percentage may follow, as in "Uploading... 40%".
    const char* expected[] = {"Tessor",       "Backing up",    "Restoring... ", "Calibrating ", "Preparing... ",
                              "Uploading... ", "Verifying... ", "Erasing... ",   "Dumping... "};
    for (std::int32_t state = 0; state < 9; ++state)
        EXPECT_EQ(VessaStateText(state, "Tessor"), expected[state]) << state;
    // A state beyond either end of the table gives an empty text, not the name and not a
    // neighbouring entry.
    EXPECT_EQ(VessaStateText(9, "Tessor"), "");
    EXPECT_EQ(VessaStateText(-1, "Tessor"), "");
}

// The limit counts bytes, not letters, and is applied after stray bytes were replaced, without
// splitting a character. In the last case 40 stray bytes become 40 replacements of three bytes
// each, 120 in all; 21 of them take 63 bytes and a 22nd would end at 66, so 63 bytes remain.
TEST(VessaPropertiesTest, LabelsAreDrawnAsUtf8OfAtMost64Bytes)
{
    EXPECT_EQ(VessaLabelText("Stage Left"), "Stage Left");
    // A stray byte becomes the replacement character.
    EXPECT_EQ(VessaLabelText("Stage\xFFLeft"), "Stage\xEF\xBF\xBDLeft");
    // 63 letters and a two-byte letter: 65 bytes, cut before the letter.
    const std::string long63(63, 'a');
    EXPECT_EQ(VessaLabelText(long63 + "\xC3\xA9"), long63);
    // Exactly 64 bytes still fit, so nothing is cut at the limit itself.
    EXPECT_EQ(VessaLabelText(std::string(64, 'b')), std::string(64, 'b'));
    EXPECT_EQ(VessaLabelText(std::string(200, 'c')).size(), 64u);
    // Replacements that push the text past 64 bytes are cut as well.
    EXPECT_EQ(VessaLabelText(std::string(40, '\xFF')).size(), 63u);
}

} // namespace
