/*
 * Tests how a dictionary finds a phrase and how the manager copies, reads, merges and switches
 * languages. The folder tests work on a temporary root holding a resources tree and a common tree.
 * The manager does its reading in the constructor, so a test writes its language files and
 * version.txt first, then builds the manager and checks its languages, its translations and the
 * lines the log sink gathered in g_log. Later tests cover observers and threads, and the last ones
 * read the language files in the source tree.
 */
#include "app/LanguageManager.h"
#include "engine/vocabulary/Notification.h"
#include "proxy/Observer.h"
#include "support/TestFiles.h"
#include "utils/log/LogMessage.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> g_log;
void Record(const std::string& source, const std::string& text, int)
{
    // Other sources may log through the same sink, so they are dropped here and tests can compare
    // the manager's lines exactly.
    if (source == "LanguageManager")
        g_log.push_back(text);
}

// One row of the lookup table: the keys are added in the order given, then text is looked up.
// Where expected equals text without angle brackets, no key matched and the text came back
// unchanged.
struct LookupCase
{
    std::vector<std::string> keys;
    std::string text;
    std::string expected;
};

// Failures and test listings name the case by its texts.
void PrintTo(const LookupCase& value, std::ostream* out)
{
    *out << "keys {";
    for (const std::string& key : value.keys)
        *out << " \"" << key << "\"";
    *out << " } looking up \"" << value.text << "\"";
}

class DictionaryLookup : public ::testing::TestWithParam<LookupCase>
{
};

// Creates the parent folders too, since an ofstream doesn't and would fail without a word. Tests
// that write version.txt before any language file therefore have to create its folder themselves.
void WriteLanguageFile(const fs::path& path, const std::string& body)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "<?xml version=\"1.0\" ?>\n<show>" << body << "</show>\n";
}

// Label, ref and text go into the XML unescaped, so arguments must not contain &, < or a double
// quote. An empty phrase list gives a language with no phrases.
std::string Language(const std::string& label, const std::vector<std::pair<std::string, std::string>>& phrases)
{
    std::string xml = "<language label=\"" + label + "\">";
    for (const auto& [ref, text] : phrases)
        xml += "<p ref=\"" + ref + "\">" + text + "</p>";
    return xml + "</language>";
}

class LanguageFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = MakeTemporaryFolder("stagorin-lang-");
        resources = root / "resources";
        common = root / "common";
        // Only the resources side exists at the start; common is left for the manager or the test
        // to create, so a test without a version.txt behaves like a first start.
        fs::create_directories(resources / "languages");
        g_log.clear();
        // Installed before the test body runs, because the manager already logs while it is being
        // constructed.
        SetLogSink(&Record);
    }
    void TearDown() override
    {
        SetLogSink(nullptr);
        fs::remove_all(root);
    }
    fs::path factory() const { return common / "Languages" / "Factory"; }
    fs::path user() const { return common / "Languages" / "User"; }
    bool Logged(const std::string& text) const
    {
        // Compares whole lines; messages with a variable ending are searched by their start in the
        // tests themselves.
        return std::find(g_log.begin(), g_log.end(), text) != g_log.end();
    }

    fs::path root, resources, common;
    // Must stay equal to the 1.4.39 that tests write into version.txt; if they differ, the manager
    // no longer sees a current factory folder and those tests set up something else.
    const CVersionNumber version{1, 4, 39};
};

} // namespace

TEST_P(DictionaryLookup, FollowsTheLookupOrder)
{
    CLanguageDictionary dictionary("Test", "test");
    // Each phrase is its key in angle brackets, so the result shows which key was hit. With keys
    // OPEN and Open, looking up open gives <Open>, while OPEN gives <OPEN>.
    for (const std::string& key : GetParam().keys)
        dictionary.AddPhrase(key, "<" + key + ">");
    EXPECT_EQ(dictionary.Lookup(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DictionaryLookup,
    ::testing::Values(LookupCase{{"Open"}, "Open", "<Open>"}, LookupCase{{"Open"}, "open", "<Open>"},
                      LookupCase{{"Open"}, "OPEN", "<Open>"}, LookupCase{{"Open"}, "Close", "Close"},
                      LookupCase{{"Fixture List"}, "fixture list", "<Fixture List>"},
                      LookupCase{{"fIXTURE lIST"}, "fixture list", "<fIXTURE lIST>"},
                      // Both kept: the exact key first, the capitalised form second.
                      LookupCase{{"OPEN", "Open"}, "open", "<Open>"}, LookupCase{{"OPEN", "Open"}, "OPEN", "<OPEN>"},
                      // Non-ASCII bytes are never case-folded.
                      LookupCase{{"Überblick"}, "überblick", "überblick"}));

// The order of adding matters. Open followed by OPEN keeps one phrase, because OPEN capitalises to
// a key already present; OPEN followed by Open keeps both, as the lookup table above shows.
TEST(LanguageDictionary, FirstDefinitionWinsIncludingItsCapitalisedForm)
{
    CLanguageDictionary dictionary("Test", "test");
    dictionary.AddPhrase("Open", "first");
    dictionary.AddPhrase("Open", "second");
    dictionary.AddPhrase("OPEN", "third"); // its capitalised form is already there
    EXPECT_EQ(dictionary.GetPhraseCount(), 1u);
    EXPECT_EQ(dictionary.Lookup("Open"), "first");
    EXPECT_EQ(dictionary.GetPhraseKey(0), "Open");
    // With one phrase stored, index 1 is the first one out of range and yields an empty key.
    EXPECT_EQ(dictionary.GetPhraseKey(1), "");
}

TEST(LanguageDictionary, KeyForms)
{
    EXPECT_EQ(CLanguageDictionary::Capitalised("fIXTURE lIST"), "Fixture list");
    EXPECT_EQ(CLanguageDictionary::TitleForm("fixture list"), "Fixture List");
    // Two spaces in a row are both kept, and the letter after them still counts as the start of a
    // word.
    EXPECT_EQ(CLanguageDictionary::TitleForm("a  b"), "A  B");
    EXPECT_EQ(CLanguageDictionary::Capitalised(""), "");
}

// No version.txt exists yet, so the constructor has to create the folder tree, copy both files
// into the factory folder, record the version and then load what it copied.
TEST_F(LanguageFolders, FactoryFilesAreCopiedAndTheVersionWrittenLast)
{
    WriteLanguageFile(resources / "languages" / "English.xml", "<languages>" + Language("English", {{"Open", "Open"}}) + "</languages>");
    WriteLanguageFile(resources / "languages" / "Deutsch.xml",
                      "<languages>" + Language("Deutsch", {{"Open", "Öffnen"}}) + "</languages>");
    CLanguageManager manager(resources, common, version);

    EXPECT_TRUE(fs::exists(factory() / "English.xml"));
    EXPECT_TRUE(fs::exists(factory() / "Deutsch.xml"));
    EXPECT_TRUE(fs::is_directory(user()));
    std::ifstream versionFile(common / "Languages" / "version.txt");
    std::string written;
    std::getline(versionFile, written);
    EXPECT_EQ(written, "1.4.39");

    ASSERT_EQ(manager.GetCount(), 2u);
    EXPECT_EQ(manager.GetLanguage(0)->GetName(), "Deutsch"); // sorted by name
    EXPECT_EQ(manager.GetLanguage(1)->GetName(), "English");
    // Two languages fill indexes 0 and 1, so 2 is just past the end and gives a null pointer.
    EXPECT_EQ(manager.GetLanguage(2), nullptr);
    EXPECT_TRUE(Logged("2 langauges loaded"));
    EXPECT_TRUE(Logged("Loading from \"" + common.string() + "\""));
}

TEST_F(LanguageFolders, CurrentVersionLeavesTheFactoryFolderAlone)
{
    WriteLanguageFile(resources / "languages" / "English.xml", "<languages>" + Language("English", {}) + "</languages>");
    // Also creates the Languages folder above it, which the version file on the next line needs.
    fs::create_directories(factory());
    std::ofstream(common / "Languages" / "version.txt") << "1.4.39";
    CLanguageManager manager(resources, common, version);
    // The recorded version equals the manager's, so English.xml stays in resources and is not
    // copied. Languages are read from the common tree, which is empty, hence the count of 0.
    EXPECT_FALSE(fs::exists(factory() / "English.xml"));
    EXPECT_EQ(manager.GetCount(), 0u);
    EXPECT_TRUE(Logged("0 langauges loaded"));
    // With no language loaded the text itself is the result, and the upper-case flag still applies
    // to it.
    EXPECT_EQ(manager.Translate("ok", true), "OK");
}

TEST_F(LanguageFolders, FactoryBeatsUserAndUserAddsPhrasesAndLanguages)
{
    std::ofstream(fs::path(resources / "languages" / "dummy.txt")) << "not a language";
    fs::create_directories(common / "Languages");
    std::ofstream(common / "Languages" / "version.txt") << "1.4.39";
    WriteLanguageFile(factory() / "de.xml", "<languages>" + Language("Deutsch", {{"Open", "Öffnen"}}) + "</languages>");
    // The label deutsch differs from the factory's Deutsch only in case, so both feed one
    // dictionary. Open is already there and keeps Öffnen, Save is new and is added, and Klingon
    // becomes the second language.
    WriteLanguageFile(user() / "mine.xml",
                      "<languages>" + Language("deutsch", {{"Open", "Auf"}, {"Save", "Sichern"}}) +
                          Language("Klingon", {{"Open", "poSmoH"}}) + "</languages>");
    CLanguageManager manager(resources, common, version);
    ASSERT_EQ(manager.GetCount(), 2u);
    const CLanguageDictionary* german = manager.FindLanguage("DEUTSCH");
    ASSERT_NE(german, nullptr);
    EXPECT_EQ(german->GetName(), "Deutsch"); // label and file of the first file read
    EXPECT_EQ(german->GetFileName(), "de");
    EXPECT_EQ(german->Lookup("Open"), "Öffnen");
    EXPECT_EQ(german->Lookup("Save"), "Sichern");
    EXPECT_NE(manager.FindLanguage("Klingon"), nullptr);
}

TEST_F(LanguageFolders, DamagedFilesAreLoggedAndSkipped)
{
    fs::create_directories(common / "Languages");
    std::ofstream(common / "Languages" / "version.txt") << "1.4.39";
    WriteLanguageFile(factory() / "good.xml", "<languages>" + Language("English", {{"Open", "Open"}}) + "</languages>");
    fs::create_directories(factory());
    std::ofstream(factory() / "bad.xml") << "<show><languages><language label=\"X\">";
    // Well-formed, but with parts the loader has to pass over: an unknown element, a language
    // without a label, a phrase without a ref and a phrase without text. Odd itself has a label,
    // so it is listed with 0 phrases, and together with English the count is 2.
    WriteLanguageFile(factory() / "odd.xml",
                      "<other/><languages><language><p ref=\"a\">b</p></language>"
                      "<language label=\"Odd\"><p>no ref</p><p ref=\"Empty\"></p></language></languages>");
    CLanguageManager manager(resources, common, version);
    EXPECT_EQ(manager.GetCount(), 2u);
    ASSERT_NE(manager.FindLanguage("Odd"), nullptr);
    EXPECT_EQ(manager.FindLanguage("Odd")->GetPhraseCount(), 0u);
    bool errorLogged = false;
    for (const std::string& line : g_log)
        errorLogged |= line.rfind("Error loading file \"" + (factory() / "bad.xml").string() + "\", error = \"", 0) == 0;
    EXPECT_TRUE(errorLogged);
}

TEST_F(LanguageFolders, MissingPhrasesAreReportedOncePerLanguage)
{
    fs::create_directories(common / "Languages");
    std::ofstream(common / "Languages" / "version.txt") << "1.4.39";
    // Beta's key two differs from Alpha's Two only in case and counts as present, so Three is the
    // one phrase reported. Comparing the whole list also shows that Alpha gets no report for two.
    WriteLanguageFile(factory() / "a.xml",
                      "<languages>" + Language("Alpha", {{"One", "1"}, {"Two", "2"}, {"Three", "3"}}) +
                          Language("Beta", {{"One", "1"}, {"two", "2"}}) + "</languages>");
    CLanguageManager manager(resources, common, version);
    std::vector<std::string> reports;
    for (const std::string& line : g_log)
        if (line.find("does not contain phrase") != std::string::npos)
            reports.push_back(line);
    EXPECT_EQ(reports, (std::vector<std::string>{"\"Beta\" does not contain phrase \"Three\""}));
}

TEST_F(LanguageFolders, SettingTheLanguageTranslatesAndNotifiesOnChangeOnly)
{
    fs::create_directories(common / "Languages");
    std::ofstream(common / "Languages" / "version.txt") << "1.4.39";
    WriteLanguageFile(factory() / "de.xml", "<languages>" + Language("Deutsch", {{"Open", "Öffnen"}}) + "</languages>");
    CLanguageManager manager(resources, common, version);

    // Records each notification in order, so the test can check both how many came and with which
    // value.
    struct Counter : CObserver
    {
        std::vector<uint32_t> seen;
        void OnNotify(CSubject*, uint32_t n) override { seen.push_back(n); }
    } counter;
    counter.Observe(&manager);

    EXPECT_EQ(manager.Translate("open", false), "open");
    manager.SetLanguage("deutsch");
    // Names the language already in use, apart from case, so it must not add a second
    // notification.
    manager.SetLanguage("Deutsch");
    EXPECT_EQ(counter.seen, (std::vector<uint32_t>{NOTIFY_UNKNOWN}));
    EXPECT_EQ(manager.GetLanguageName(), "Deutsch");
    EXPECT_TRUE(manager.IsCurrent(manager.FindLanguage("Deutsch")));
    EXPECT_EQ(manager.Translate("open", false), "Öffnen");
    EXPECT_EQ(manager.Translate("open", true), "ÖFFNEN"); // only ASCII letters change
    EXPECT_EQ(manager.Translate("", true), "");

    // An unknown name clears the current language instead of keeping the old one. That is a
    // change, so the observer's count goes from 1 to 2.
    manager.SetLanguage("Esperanto");
    EXPECT_EQ(manager.GetLanguageName(), "");
    EXPECT_EQ(manager.Translate("Open", false), "Open");
    EXPECT_EQ(counter.seen.size(), 2u);
    counter.UnobserveAll();
}

TEST_F(LanguageFolders, LanguageSwitchesWhileAnotherThreadTranslates)
{
    fs::create_directories(common / "Languages");
    std::ofstream(common / "Languages" / "version.txt") << "1.4.39";
    WriteLanguageFile(factory() / "x.xml",
                      "<languages>" + Language("Deutsch", {{"Open", "Öffnen"}}) +
                          Language("Nederlands", {{"Open", "Openen"}}) + "</languages>");
    CLanguageManager manager(resources, common, version);
    std::atomic<bool> stop{false};
    std::atomic<int> unexpected{0};
    // The reader counts bad results in an atomic and leaves the check to the main thread. Plain
    // Open is accepted because it can translate before the first switch has happened.
    std::thread reader([&] {
        while (!stop.load()) {
            std::string t = manager.Translate("Open", false);
            if (t != "Öffnen" && t != "Openen" && t != "Open")
                ++unexpected;
        }
    });
    for (int i = 0; i < 2000; ++i)
        manager.SetLanguage(i % 2 ? "Deutsch" : "Nederlands");
    // The stop and the join must come before the manager goes out of scope: the lambda holds it by
    // reference, and destroying a joinable std::thread ends the program.
    stop = true;
    reader.join();
    EXPECT_EQ(unexpected.load(), 0);
}

TEST_F(LanguageFolders, AChangeMadeOnAnotherThreadIsToldOnTheManagersThread)
{
    fs::create_directories(common / "Languages");
    std::ofstream(common / "Languages" / "version.txt") << "1.4.39";
    WriteLanguageFile(factory() / "de.xml", "<languages>" + Language("Deutsch", {{"Open", "Öffnen"}}) + "</languages>");
    CLanguageManager manager(resources, common, version);
    struct Witness : CObserver
    {
        std::vector<std::thread::id> threads;
        void OnNotify(CSubject*, uint32_t) override { threads.push_back(std::this_thread::get_id()); }
    } witness;
    witness.Observe(&manager);

    std::thread engine([&] { manager.SetLanguage("Deutsch"); });
    // Joining first means the change is complete and the witness's list can be read here without a
    // race.
    engine.join();
    EXPECT_TRUE(witness.threads.empty()) << "nothing is told on the engine thread";
    EXPECT_EQ(manager.Translate("Open", false), "Öffnen") << "the language itself changes at once";
    manager.DeliverPendingChange();
    // The second call finds nothing pending, so the list holds exactly one entry, and that entry
    // is this thread's id.
    manager.DeliverPendingChange();
    EXPECT_EQ(witness.threads, std::vector<std::thread::id>{std::this_thread::get_id()});
    witness.UnobserveAll();
}

TEST(ShippedLanguages, EveryShippedFileLoads)
{
    const fs::path root = MakeTemporaryFolder("stagorin-shipped-");
    {
        CLanguageManager manager(fs::path(STAGORIN_SOURCE_DIR) / "resources", root, CVersionNumber(1, 4, 39));
        ASSERT_NE(manager.FindLanguage("English"), nullptr);
        EXPECT_GE(manager.GetCount(), 2u);
        manager.SetLanguage("Deutsch");
        EXPECT_EQ(manager.Translate("Save", false), "Speichern");
    }
    fs::remove_all(root);
}

// The shipped language files translate the words the widgets show
// themselves, such as the progress bar's "progress".
TEST_F(LanguageFolders, TheShippedLanguagesTranslateTheProgressBarsWord)
{
    const fs::path shipped = fs::path(STAGORIN_SOURCE_DIR) / "resources";
    CLanguageManager manager(shipped, common, version);
    const struct
    {
        const char* language;
        const char* upper;
    } cases[] = {{"English", "PROGRESS"}, {"Deutsch", "FORTSCHRITT"}, {"Nederlands", "VOORTGANG"}};
    for (const auto& c : cases) {
        manager.SetLanguage(c.language);
        // The lookup comes first and the upper-casing second: the lower-case key finds the phrase,
        // and its translation is then shown in capitals.
        EXPECT_EQ(manager.Translate("progress", true), c.upper) << c.language;
    }
}

// Texts the program keeps under names of other languages (the playback
// window's button rows, the standard edition's controller column) read as
// English words on the English screen; the names themselves stay, since
// show files and remote addresses use them.
TEST_F(LanguageFolders, TheEnglishScreenShowsEnglishWordsForTheProgramsOwnNames)
{
    const fs::path shipped = fs::path(STAGORIN_SOURCE_DIR) / "resources";
    CLanguageManager manager(shipped, common, version);
    manager.SetLanguage("English");
    // The flag varies by row: the button texts check the phrase exactly as stored, while Sollen
    // checks that the capitals are applied to the translated word and not to the name passed in.
    const struct
    {
        const char* text;
        bool upper;
        const char* shown;
    } cases[] = {{"Button Primair", false, "Primary Button"},
                 {"Button Secundair", false, "Secondary Button"},
                 {"Sollen", true, "CONTROLLER"},
                 {"Master", true, "MASTER"}};
    for (const auto& c : cases)
        EXPECT_EQ(manager.Translate(c.text, c.upper), c.shown) << c.text;
}
