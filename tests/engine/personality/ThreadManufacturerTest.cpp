#include "engine/personality/ThreadManufacturer.h"

#include "PersTestSupport.h"
#include "engine/personality/PersMode.h"
#include "engine/personality/PersModel.h"
#include "support/TestFiles.h"
#include "utils/digest/DigestBuilder.h"
#include "utils/text/XmlParseJob.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

// A manufacturer's models read a batch at a time from its file against the
// same file parsed whole and read from one document, as the loader read
// every file before: the same models (labels, modes, digests, written
// text), order, progress, failure and log lines, for batches of one model,
// of a few hundred bytes (a boundary inside a big model) and of the
// loader's own size.
namespace
{
namespace fs = std::filesystem;

// A dimmer model of `modes` modes.
std::string Model(const std::string& label, int modes = 2, const std::string& attributes = " class=\"Dimmer\"")
{
    std::string text = "<model" + (label.empty() ? std::string() : " label=\"" + label + "\"") + attributes +
                       "><part attribute=\"Dimmer\"><range function=\"Dimmer\" offset=\"0\">0,255</range></part>\n";
    for (int mode = 0; mode < modes; ++mode)
        text += "<mode label=\"" + label + " mode " + std::to_string(mode + 1) + "\" />\n";
    return text + "</model>\n";
}

// A model with `subs` sub-fixtures of its own.
std::string ModelWithSubs(const std::string& label, int subs)
{
    std::string text = "<model label=\"" + label + "\">";
    for (int sub = 0; sub < subs; ++sub)
        text += "<sub><part attribute=\"Dimmer\"><range function=\"Dimmer\" offset=\"" + std::to_string(sub) +
                "\">0,255</range></part></sub>";
    return text + "<mode label=\"Standard\" /></model>\n";
}

std::string Manufacturer(const std::string& label, const std::string& models, const std::string& name = "manufacturer")
{
    return "<" + name + " label=\"" + label + "\" revision=\"2\">\n" + models + "</" + name + ">\n";
}

std::string File(const std::string& manufacturers)
{
    return "<?xml version=\"1.0\" ?>\n<personalities>\n" + manufacturers + "</personalities>\n";
}

std::string Several(int count, const std::string& prefix)
{
    std::string models;
    for (int i = 0; i < count; ++i)
        models += Model(prefix + " " + std::to_string(count - i), 1 + i % 4);
    return models;
}

struct SFileCase
{
    const char* name;
    std::string text;
    const char* wanted;
    // The labels of the models read, in the order given; "!" for a failed read.
    std::vector<std::string> labels;
};

std::vector<SFileCase> FileCases()
{
    const std::string others = Manufacturer("Other", Several(3, "Other"));
    const std::string acme = Manufacturer("Acme", Model("Zeta") + Model("Alpha", 3) + Model("Mid", 1));
    const std::vector<std::string> acmeLabels{"Alpha", "Mid", "Zeta"};
    std::string bigModel = Model("Huge", 40);
    return {
        {"wanted first", File(acme + others + Manufacturer("Third", Several(2, "T"))), "Acme", acmeLabels},
        {"wanted in the middle", File(others + acme + Manufacturer("Third", Several(2, "T"))), "Acme", acmeLabels},
        {"wanted last", File(others + Manufacturer("Third", Several(2, "T")) + acme), "Acme", acmeLabels},
        {"the first of two with the label", File(acme + Manufacturer("Acme", Model("Later"))), "Acme", acmeLabels},
        {"any element name", File(others + Manufacturer("Acme", Model("Only"), "vendor")), "Acme", {"Only"}},
        {"no such manufacturer", File(others), "Acme", {}},
        {"models without labels",
         File(Manufacturer("Acme", Model("") + Model("B") + Model("", 3) + Model("A") + Model(""))), "Acme",
         {"A", "B"}},
        {"a model with too many subs",
         File(Manufacturer("Acme", Model("Before") + ModelWithSubs("Subs 193", 193) + ModelWithSubs("Subs 192", 192) +
                                       Model("After"))),
         "Acme", {"After", "Before", "Subs 192"}},
        {"comments, text and odd white space between models",
         File("<!-- head -->\n" +
              Manufacturer("Acme", "\n\t  <!-- a comment -->\n" + Model("One") + "stray text\n\r\n" + Model("Two") +
                                       "<![CDATA[ <model label=\"Not one\"/> ]]>" + Model("Three") +
                                       "<?pi something?>  \t\n<!-- last -->") +
              "<!-- tail -->\n"),
         "Acme", {"One", "Three", "Two"}},
        {"labels with entities and bytes that are not UTF-8",
         File(Manufacturer("Acme &amp; Co", Model("R&amp;D") + Model("Caf\xe9") + Model("Ni\xc3\xb1o"))),
         "Acme & Co", {"Caf\xc3\xa9", "Ni\xc3\xb1o", "R&D"}},
        {"line ends of carriage returns", File(Manufacturer("Acme", Model("A\r\nB") + "\r\n" + Model("C"))), "Acme",
         {"A\nB", "C"}},
        {"a big model among small ones", File(Manufacturer("Acme", Model("S1") + bigModel + Model("S2") + bigModel)),
         "Acme", {"Huge", "Huge", "S1", "S2"}},
        {"same labels keep their order", File(Manufacturer("Acme", Model("Same", 1) + Model("Same", 2) + Model("A"))),
         "Acme", {"A", "Same", "Same"}},
        {"an empty manufacturer", File(others + "<manufacturer label=\"Acme\" />\n"), "Acme", {}},
        {"a manufacturer without models", File(others + Manufacturer("Acme", "<!-- none -->\n")), "Acme", {}},
        {"an empty root", "<personalities/>", "Acme", {}},
        {"no personalities element", "<?xml version=\"1.0\" ?>\n<other>" + acme + "</other>\n", "Acme", {}},
        {"a second root element after the first",
         File(acme) + "<personalities>" + Manufacturer("Acme", Model("X")) + "</personalities>", "Acme", acmeLabels},
        {"a mismatched end tag", File(Manufacturer("Acme", Model("A") + "<model label=\"B\"></mode>")), "Acme", {"!"}},
        {"an unclosed manufacturer", "<personalities>" + Manufacturer("Acme", Model("A")).substr(0, 60), "Acme",
         {"!"}},
        {"a doubled attribute", File(Manufacturer("Acme", Model("A", 1, " class=\"x\" class=\"y\""))), "Acme", {"!"}},
        {"an empty file", "", "Acme", {"!"}},
        {"only white space", " \n\t\n", "Acme", {"!"}},
    };
}

struct SRead
{
    bool failed = false;
    bool unreadable = false;
    std::string error;
    float progress = 0.0f;
    // Per model: its label, digest, written text's digest and modes.
    std::vector<std::string> models;
    std::vector<std::string> labels;
    std::vector<std::string> log;
};

std::string Describe(const CPersModel& model)
{
    TiXmlElement written("model");
    model.WriteXml(&written);
    TiXmlPrinter printer;
    written.Accept(&printer);
    std::string text = model.GetLabel() + " | " + const_cast<CPersModel&>(model).GetDigest().ToText() + " | " +
                       printer.CStr() + " |";
    for (int i = 0; i < model.GetCountMode(); ++i)
        text += " [" + model.GetMode(i)->GetLabel() + "]";
    return text;
}

// The loader's settings for tests, put back when the object goes.
struct SLoaderSettings
{
    SLoaderSettings(bool whole, std::size_t batchBytes, std::size_t stopAfterBatches)
    {
        TThreadManufacturer::s_readWhole = whole;
        TThreadManufacturer::s_batchBytes = batchBytes;
        TThreadManufacturer::s_stopAfterBatches = stopAfterBatches;
    }
    ~SLoaderSettings()
    {
        TThreadManufacturer::s_readWhole = false;
        TThreadManufacturer::s_batchBytes = TThreadManufacturer::kBatchBytes;
        TThreadManufacturer::s_stopAfterBatches = 0;
    }
};

SRead Read(const fs::path& path, const std::string& label, bool whole, std::size_t batchBytes = 0,
           std::size_t stopAfterBatches = 0)
{
    SRead read;
    perstest::TestManufacturer owner;
    perstest::LogCapture log;
    {
        const SLoaderSettings settings(whole, batchBytes ? batchBytes : TThreadManufacturer::kBatchBytes,
                                       stopAfterBatches);
        TThreadManufacturer loader(nullptr, nullptr, path.string(), label, &owner);
        loader.Join();
        EXPECT_TRUE(loader.IsDone());
        read.failed = loader.HasFailed();
        read.unreadable = loader.WasUnreadable();
        read.error = loader.GetError();
        read.progress = loader.GetProgress();
        for (CPersModel* model : loader.TakeModels())
        {
            read.models.push_back(Describe(*model));
            read.labels.push_back(model->GetLabel());
            delete model;
        }
    }
    read.log = log.Get();
    return read;
}

void ExpectSame(const SRead& batched, const SRead& whole)
{
    EXPECT_EQ(batched.failed, whole.failed);
    EXPECT_EQ(batched.unreadable, whole.unreadable);
    EXPECT_EQ(batched.error, whole.error);
    EXPECT_EQ(batched.progress, whole.progress);
    EXPECT_EQ(batched.models, whole.models);
    EXPECT_EQ(batched.log, whole.log);
}

void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The batch sizes tried: a model alone, a few hundred bytes (boundaries
// inside the big models), the loader's own.
constexpr std::size_t kBatchSizes[] = {1, 300, TThreadManufacturer::kBatchBytes};

TEST(ThreadManufacturer, BatchedReadGivesTheModelsFailuresAndLogOfTheWholeRead)
{
    TemporaryFolder folder("thread-manufacturer-");
    for (const SFileCase& file : FileCases())
    {
        SCOPED_TRACE(file.name);
        const fs::path path = folder / "Library.xml";
        WriteText(path, file.text);
        const SRead whole = Read(path, file.wanted, true);
        if (file.labels == std::vector<std::string>{"!"})
        {
            EXPECT_TRUE(whole.failed);
            EXPECT_TRUE(whole.unreadable);
            EXPECT_FALSE(whole.error.empty());
        }
        else
        {
            EXPECT_FALSE(whole.unreadable) << whole.error;
            EXPECT_EQ(whole.labels, file.labels);
            if (!file.labels.empty())
            {
                EXPECT_EQ(whole.progress, 1.0f);
            }
        }
        for (const std::size_t bytes : kBatchSizes)
        {
            SCOPED_TRACE("batches of " + std::to_string(bytes) + " bytes");
            ExpectSame(Read(path, file.wanted, false, bytes), whole);
        }
    }
}

TEST(ThreadManufacturer, MissingFileIsUnreadableButNotFailed)
{
    TemporaryFolder folder("thread-manufacturer-");
    const SRead whole = Read(folder / "None.xml", "Acme", true);
    EXPECT_FALSE(whole.failed);
    EXPECT_TRUE(whole.unreadable);
    ExpectSame(Read(folder / "None.xml", "Acme", false), whole);
}

// A loader asked to stop after its first batches keeps the models of those
// batches only: the first models of the file, as the whole read keeps when
// asked to stop before the next model.
TEST(ThreadManufacturer, StopBetweenBatchesKeepsTheModelsReadSoFar)
{
    TemporaryFolder folder("thread-manufacturer-");
    const fs::path path = folder / "Library.xml";
    std::string models;
    for (int i = 0; i < 40; ++i)
        models += Model(i % 7 == 3 ? std::string() : "Model " + std::to_string(40 - i), 1 + i % 3);
    WriteText(path, File(Manufacturer("Acme", models)));
    const SRead all = Read(path, "Acme", true);
    ASSERT_EQ(all.progress, 1.0f);

    for (const std::size_t stopAfter : {std::size_t{1}, std::size_t{3}})
    {
        SCOPED_TRACE("stopped after " + std::to_string(stopAfter) + " batches");
        const SRead stopped = Read(path, "Acme", false, 600, stopAfter);
        EXPECT_FALSE(stopped.failed);
        EXPECT_FALSE(stopped.unreadable);
        ASSERT_GT(stopped.progress, 0.0f);
        ASSERT_LT(stopped.progress, 1.0f);
        // The file's first models, as many as the progress tells.
        const std::size_t read = static_cast<std::size_t>(stopped.progress * 40.0f + 0.5f);
        std::string firstModels;
        for (int i = 0; i < static_cast<int>(read); ++i)
            firstModels += Model(i % 7 == 3 ? std::string() : "Model " + std::to_string(40 - i), 1 + i % 3);
        WriteText(folder / "First.xml", File(Manufacturer("Acme", firstModels)));
        const SRead first = Read(folder / "First.xml", "Acme", true);
        EXPECT_EQ(stopped.models, first.models);
        EXPECT_EQ(stopped.log.size(), first.log.size());
    }
}

// A big file's scan ends when the desk closes, failing as the wait for its
// whole parse did; the file is then never written over.
TEST(ThreadManufacturer, BigFileScanEndsWhenTheDeskCloses)
{
    TemporaryFolder folder("thread-manufacturer-");
    const fs::path path = folder / "Library.xml";
    std::string models;
    while (models.size() <= kXmlParseAsideBytes)
        models += Model("Model " + std::to_string(models.size()), 20);
    WriteText(path, File(Manufacturer("Acme", models)));
    StopXmlLoads(true);
    const SRead whole = Read(path, "Acme", true);
    const SRead batched = Read(path, "Acme", false);
    StopXmlLoads(false);
    EXPECT_TRUE(whole.failed);
    EXPECT_EQ(whole.error, kXmlLoadStopped);
    ExpectSame(batched, whole);

    const SRead read = Read(path, "Acme", false);
    EXPECT_FALSE(read.unreadable);
    EXPECT_EQ(read.progress, 1.0f);
    EXPECT_EQ(read.models, Read(path, "Acme", true).models);
}
// The kilobytes of a field of the process's status ("VmRSS", "VmHWM").
long StatusKilobytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::atol(line.c_str() + field.size() + 1);
    return -1;
}

// The peak of resident memory above its size when the read began, in bytes,
// while the loader reads the library's models; the models are kept until
// the peak is taken.
long ReadPeak(const fs::path& path, const std::string& label, bool whole, std::size_t& models)
{
    perstest::TestManufacturer owner;
    const SLoaderSettings settings(whole, TThreadManufacturer::kBatchBytes, 0);
    std::vector<CPersModel*> read;
    {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
    }
    const long rest = StatusKilobytes("VmRSS");
    {
        TThreadManufacturer loader(nullptr, nullptr, path.string(), label, &owner);
        loader.Join();
        read = loader.TakeModels();
    }
    const long peak = StatusKilobytes("VmHWM");
    models = read.size();
    for (CPersModel* model : read)
        delete model;
    return (peak - rest) * 1024;
}

// A library of 300,000 modes, a hundred to a model, as the desk's big
// library test writes it (about 7.9 MB). Read whole it peaked at about 17
// times the file above where it began; read a batch at a time the peak is
// the models themselves (about 3.5 times the file) with the text and one
// batch beside them.
TEST(ThreadManufacturer, BigLibraryReadPeaksAtMostFiveTimesTheFile)
{
    {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
        clear.flush();
        if (!clear || StatusKilobytes("VmHWM") > StatusKilobytes("VmRSS") + 4096)
            GTEST_SKIP() << "the peak of resident memory cannot be reset here";
    }
    TemporaryFolder folder("thread-manufacturer-");
    const fs::path path = folder / "Many Modes.xml";
    {
        std::ofstream out(path, std::ios::binary);
        out << "<?xml version=\"1.0\" ?>\n<personalities>\n<manufacturer label=\"Many Modes\">\n";
        for (int model = 0; model < 3000; ++model)
        {
            out << "<model label=\"Dimmer " << model + 1
                << "\" class=\"Dimmer\"><part attribute=\"Dimmer\"><range function=\"Dimmer\" "
                   "offset=\"0\">0,255</range></part>\n";
            for (int mode = 0; mode < 100; ++mode)
                out << "<mode label=\"Mode " << mode + 1 << "\" />\n";
            out << "</model>\n";
        }
        out << "</manufacturer>\n</personalities>\n";
    }
    const long size = static_cast<long>(fs::file_size(path));
    std::size_t batchedModels = 0;
    std::size_t wholeModels = 0;
    const long batched = ReadPeak(path, "Many Modes", false, batchedModels);
    const long whole = ReadPeak(path, "Many Modes", true, wholeModels);
    std::printf("[ a library of %.1f MB ] read a batch at a time it peaked %.1f times the file above rest, "
                "read whole %.1f times\n",
                static_cast<double>(size) / 1048576.0, static_cast<double>(batched) / static_cast<double>(size),
                static_cast<double>(whole) / static_cast<double>(size));
    RecordProperty("batched read peak, hundredths of the file", static_cast<int>(batched * 100 / size));
    RecordProperty("whole read peak, hundredths of the file", static_cast<int>(whole * 100 / size));
    EXPECT_EQ(batchedModels, 3000u);
    EXPECT_EQ(wholeModels, 3000u);
    EXPECT_LE(batched, 5 * size) << "bytes above rest at the batched read's peak";
    EXPECT_GT(whole, 3 * batched) << "the whole read is the reference the batches improve on";
}
} // namespace
