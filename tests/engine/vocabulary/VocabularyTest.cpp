/*
 * Checks that object types, commands and notifications have the same numbers and names in their
 * enums as in the lookup functions. Spaces() puts the three behind one set of functions, so a test
 * can run the same loop over them. ReadEnumerators parses the header text, because a compiled enum
 * does not list its enumerators, and the tests compare that list with the tables. Further tests
 * pin chosen numbers, cover failed lookups and show that a name of one space is not found in
 * another.
 */
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The enumerators convert to plain numbers where the macro fields hold them.
static_assert(SetLabel == 16 && GetLabel == 15 && ccDigest == 352 && CommandUnset == 397);
// Checked while compiling, so giving one of these another number stops the build instead of
// failing a run.
static_assert(Engine == 72 && ArtNetManager == 163 && ObjectTypeUnset == 185);
static_assert(NOTIFY_RELEASE == 6u && NOTIFY_LABEL == 1100u && NOTIFY_UNKNOWN == 0u);

namespace {

// One numbering space with its functions and the header that declares its enum.
struct Space {
    const char* what;
    const char* header;    // relative to the source tree
    const char* enumName;
    // The number of table entries; their positions run from 0 to count() - 1.
    std::function<int32_t()> count;
    // The number at a position, in ascending order, or -1 for a position outside the table.
    std::function<int32_t(int32_t)> at;
    // The name of a number, or an empty string if it has none.
    std::function<std::string(int32_t)> name;
    // The number of a name in either case, or -1 if the name is unknown or null.
    std::function<int32_t(const char*)> ofName;
};

// Each entry ties a header to the functions that must agree with it. The lambdas give the three
// name functions one signature. The cast for notifications turns -1 into 4294967295, which must
// have no name either.
std::vector<Space> Spaces()
{
    return {
        {"object types", "shared/engine/vocabulary/ObjectType.h", "EObjectType", ObjectTypeCount, ObjectTypeAt,
         [](int32_t n) { return std::string(ObjectTypeName(n)); }, ObjectTypeOfName},
        {"commands", "shared/engine/vocabulary/Command.h", "ECommand", CommandCount, CommandAt,
         [](int32_t n) { return std::string(CommandName(n)); }, CommandOfName},
        {"notifications", "shared/engine/vocabulary/Notification.h", "ENotification", NotificationCount, NotificationAt,
         [](int32_t n) { return std::string(NotificationName(static_cast<uint32_t>(n))); }, NotificationOfName},
    };
}

std::string Upper(std::string text)
{
    // std::toupper is defined only for EOF and the values of unsigned char, so a char that may be
    // negative is cast first.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The enumerators of one enum as written in its header, in order. Every line
// inside the enum's braces must be blank, a comment, or "Name = number,".
struct Enumerator {
    std::string name;
    long number;
};

// Reads line by line with two flags: inside is true between the braces, and seen remembers that
// the enum was found. Deviations are reported with EXPECT, so reading goes on and one run shows
// them all.
std::vector<Enumerator> ReadEnumerators(const Space& space)
{
    std::ifstream in(std::string(STAGORIN_SOURCE_DIR) + "/" + space.header);
    EXPECT_TRUE(in.good()) << space.header;
    // The whole line has to match, so a declaration with a trailing comment or another underlying
    // type counts as not found.
    const std::regex opening("^enum " + std::string(space.enumName) + " : u?int32_t$");
    // Accepts only a written decimal number followed by a comma. An enumerator with an implied
    // value, a hexadecimal number or no comma at the end is reported as an unexpected line.
    const std::regex entry(R"(^\s*([A-Za-z_][A-Za-z0-9_]*) = ([0-9]+),\s*(//.*)?$)");
    const std::regex ignorable(R"(^\s*(//.*)?$)");
    std::vector<Enumerator> enumerators;
    std::string line;
    bool inside = false;
    bool seen = false;
    while (std::getline(in, line)) {
        if (!inside) {
            if (std::regex_match(line, opening)) {
                EXPECT_FALSE(seen) << space.header << ": the enum is declared twice";
                seen = true;
                // The opening brace is read here, or the loop would report it as an unexpected
                // line of the enum.
                std::getline(in, line);
                EXPECT_EQ(line, "{") << space.header;
                inside = true;
            }
            continue;
        }
        // Only this exact text closes the enum. Reading then goes on to the end of the header, so
        // that a second declaration is noticed.
        if (line == "};") {
            inside = false;
            continue;
        }
        std::smatch match;
        if (std::regex_match(line, match, entry))
            enumerators.push_back({match[1], std::stol(match[2])});
        else
            EXPECT_TRUE(std::regex_match(line, ignorable)) << space.header << ": unexpected line: " << line;
    }
    EXPECT_TRUE(seen) << space.header << ": no enum " << space.enumName;
    EXPECT_FALSE(inside) << space.header << ": the enum is not closed";
    return enumerators;
}

// C++ accepts two enumerators with one number, and names that differ only in case, so the compiler
// would report neither.
TEST(VocabularyTest, NoNumberAndNoNameIsDefinedTwiceInTheHeaders)
{
    for (const Space& space : Spaces()) {
        SCOPED_TRACE(space.what);
        const std::vector<Enumerator> enumerators = ReadEnumerators(space);
        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(enumerators.empty());
        std::map<long, std::string> byNumber;
        std::map<std::string, long> byName; // upper case: lookups ignore case
        for (const Enumerator& e : enumerators) {
            // emplace keeps the entry already there and returns it with false, which lets the
            // message name both enumerators that claim the number.
            const auto [number, freshNumber] = byNumber.emplace(e.number, e.name);
            EXPECT_TRUE(freshNumber) << e.number << " is both " << number->second << " and " << e.name;
            const auto [name, freshName] = byName.emplace(Upper(e.name), e.number);
            EXPECT_TRUE(freshName) << e.name << " is given to " << name->second << " and " << e.number;
        }
    }
}

TEST(VocabularyTest, TablesHoldExactlyTheEnumerators)
{
    for (const Space& space : Spaces()) {
        SCOPED_TRACE(space.what);
        const std::vector<Enumerator> enumerators = ReadEnumerators(space);
        // With numbers and names distinct, an equal count and a match for each enumerator leave no
        // room for an extra table entry. The ASSERT also ends the test for the spaces that follow.
        ASSERT_EQ(space.count(), static_cast<int32_t>(enumerators.size()));
        for (const Enumerator& e : enumerators) {
            EXPECT_EQ(space.name(static_cast<int32_t>(e.number)), e.name);
            EXPECT_EQ(space.ofName(e.name.c_str()), e.number) << e.name;
        }
    }
}

TEST(VocabularyTest, TablesAscendWithDistinctNamesThatRoundTrip)
{
    for (const Space& space : Spaces()) {
        SCOPED_TRACE(space.what);
        std::set<std::string> names;
        // Starts below 0, the lowest number in use, so that position 0 passes the same check as
        // the rest. Equal neighbours fail as well as descending ones.
        int32_t previous = -1;
        for (int32_t i = 0; i < space.count(); ++i) {
            const int32_t number = space.at(i);
            EXPECT_GT(number, previous) << "position " << i;
            previous = number;
            const std::string name = space.name(number);
            ASSERT_FALSE(name.empty()) << number;
            // Compared in upper case because lookups ignore case: of two names differing only in
            // case, one could not find its way back to its number.
            EXPECT_TRUE(names.insert(Upper(name)).second) << name;
            EXPECT_EQ(space.ofName(name.c_str()), number);
            EXPECT_EQ(space.ofName(Lower(name).c_str()), number) << "lookups ignore case";
            EXPECT_EQ(space.ofName(Upper(name).c_str()), number) << "lookups ignore case";
        }
        // One position before the first entry and one after the last.
        EXPECT_EQ(space.at(-1), -1);
        EXPECT_EQ(space.at(space.count()), -1);
    }
}

TEST(VocabularyTest, NumbersCarryTheirNames)
{
    struct Case {
        const char* space;
        int32_t number;
        const char* name;
    };
    // These pairs are written out here and not read from the headers, so a change made to enum and
    // table alike still fails. They also keep close names apart, such as command 185, GetActive,
    // and command 515, ccGetActive.
    const std::vector<Case> cases = {
        {"object types", 0, "ColourManager"},
        {"object types", 37, "File"},
        {"object types", 36, "FileManager"},
        {"object types", 68, "MidiDevice"},
        {"object types", 72, "Engine"},
        {"object types", 77, "AstronomicClock"},
        {"object types", 147, "CueAction"},
        {"object types", 155, "SelectionActionlist"},
        {"object types", 156, "SelectionAction"},
        {"object types", 157, "SelectionActionTask"},
        {"object types", 161, "Dumper"},
        {"object types", 163, "ArtNetManager"},
        {"object types", 164, "sAcnManager"},
        {"object types", 167, "AudioInManager"},
        {"object types", 185, "ObjectTypeUnset"},
        {"commands", 0, "Notify"},
        {"commands", 1, "GetCount"},
        {"commands", 15, "GetLabel"},
        {"commands", 16, "SetLabel"},
        {"commands", 18, "ccSetLock"},
        {"commands", 185, "GetActive"},
        {"commands", 259, "ccBeepSuccess"},
        {"commands", 352, "ccDigest"},
        {"commands", 397, "CommandUnset"},
        {"commands", 422, "ccPrepareProductionTest"},
        {"commands", 502, "ccGetEnabled"},
        {"commands", 515, "ccGetActive"},
        {"commands", 610, "ccSetAudioInDevice"},
        {"commands", 716, "ccGetIndicator"},
        {"notifications", 0, "NOTIFY_UNKNOWN"},
        {"notifications", 6, "NOTIFY_RELEASE"},
        {"notifications", 15, "NOTIFY_FIXTURE"},
        {"notifications", 34, "NOTIFY_LOCK"},
        {"notifications", 79, "NOTIFY_ACTIVE"},
        {"notifications", 117, "NOTIFY_CLEAR"},
        {"notifications", 141, "NOTIFY_CATAGORY"},
        {"notifications", 310, "NOTIFY_LOCK_CONTROLLER"},
        {"notifications", 900, "NOTIFY_LEVEL"},
        {"notifications", 1100, "NOTIFY_LABEL"},
        {"notifications", 1500, "NOTIFY_INPUT_VALUE"},
    };
    // Keyed by the text in what, which the cases repeat. A case naming a space that does not exist
    // makes at() throw, and that fails the test.
    std::map<std::string, Space> spaces;
    for (const Space& space : Spaces())
        spaces.emplace(space.what, space);
    for (const Case& c : cases) {
        const Space& space = spaces.at(c.space);
        EXPECT_EQ(space.name(c.number), c.name) << c.space << " " << c.number;
        EXPECT_EQ(space.ofName(c.name), c.number) << c.space << " " << c.name;
    }
}

TEST(VocabularyTest, UnnamedNumbersAndUnknownNamesGiveNothing)
{
    for (const Space& space : Spaces()) {
        SCOPED_TRACE(space.what);
        // Lookups neither trim nor match in part: SetLabel is a command, but not with a space
        // before or after it; NOTIFY_ is only the start of names, and Engine2 runs on past one.
        for (const char* text : {"", " SetLabel", "SetLabel ", "NoSuchName", "NOTIFY_", "Engine2"})
            EXPECT_EQ(space.ofName(text), -1) << '"' << text << '"';
        EXPECT_EQ(space.ofName(nullptr), -1);
        EXPECT_EQ(space.name(-1), "");
    }
    // These numbers lie in gaps between named ones, so a lookup that settled for the nearest entry
    // would fail here.
    EXPECT_EQ(ObjectTypeName(99), std::string());  // 99 to 110 are unused
    EXPECT_EQ(ObjectTypeName(168), std::string());
    EXPECT_EQ(CommandName(6), std::string());
    EXPECT_EQ(CommandName(575), std::string());     // used by number only
    EXPECT_EQ(NotificationName(1), std::string());
    EXPECT_EQ(NotificationName(601), std::string()); // a dashboard sum
}

TEST(VocabularyTest, SpacesAreSeparate)
{
    // The same number means different things in different spaces...
    EXPECT_EQ(std::string(ObjectTypeName(15)), "PersChange");
    EXPECT_EQ(std::string(CommandName(15)), "GetLabel");
    EXPECT_EQ(std::string(NotificationName(15)), "NOTIFY_FIXTURE");
    // ...and a name of one space is unknown in the others.
    EXPECT_EQ(CommandOfName("NOTIFY_LIST"), -1);
    // Each name exists in its own space, Engine as 72, SetLabel as 16 and NOTIFY_RELEASE as 6, so
    // the -1 comes from asking the wrong space and not from a misspelt name.
    EXPECT_EQ(CommandOfName("Engine"), -1);
    EXPECT_EQ(NotificationOfName("SetLabel"), -1);
    EXPECT_EQ(ObjectTypeOfName("SetLabel"), -1);
    EXPECT_EQ(ObjectTypeOfName("NOTIFY_RELEASE"), -1);
}

} // namespace
