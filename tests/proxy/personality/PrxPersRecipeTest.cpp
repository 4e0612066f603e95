// The manufacturer and model mirrors feed their digests the same texts as
// the engine's manufacturer and model, checked against SHA-1 of the texts
// as python3's hashlib gives it.
#include "engine/Macro.h"
#include "engine/personality/PersManufacturer.h"
#include "engine/personality/PersModel.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/personality/PrxPersManufacturer.h"
#include "proxy/personality/PrxPersMode.h"
#include "proxy/personality/PrxPersModel.h"
#include "support/RunCommand.h"
#include "utils/argument/Argument.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace
{
// Prints one digest per line: manufacturers and models fed as the recipes
// say, child digests as their five words in "%u".
const char* kScript = R"PY(
import hashlib, struct
def sha(text): return hashlib.sha1(text.encode()).digest()
def words(d): return "".join(str(w) for w in struct.unpack(">5I", d))
mode = sha("9" + "0" + "Std")
model = sha("Spot" + "" + "18" + "180.000000" + "90.000000" + words(mode))
for d in [sha("Acme" + "1"), sha("Acme" + "0"), sha("" + "" + "18" + "180.000000" + "90.000000"),
          sha("Spot 300" + "spot" + "1" + "540.000000" + "270.500000"), model, sha("Acme" + "1" + words(model))]:
    print(d.hex())
)PY";

// Returns the digests in the order the script prints them, and the tests pick them by position: 0
// and 1 are the user and factory manufacturer, 2 to 4 the models, 5 the manufacturer holding a
// model. A failed run is reported here but still returns, so the caller has to check the count
// before indexing.
std::vector<std::string> Reference()
{
    std::string out;
    // The script is passed inside single quotes of the shell, so it must not contain a single
    // quote itself; its Python strings use double quotes for that reason.
    EXPECT_TRUE(RunCommand("python3 -c '" + std::string(kScript) + "'", &out));
    std::vector<std::string> lines;
    // Takes text up to each newline; a last piece without a newline is left out.
    for (size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(out.substr(start, end - start));
    return lines;
}

// Python's hex() prints lower case, so the digest's text is lowered before comparing. The cast to
// unsigned char is needed because tolower is undefined for negative char values.
std::string Hex(const CDigest& digest)
{
    std::string text = digest.ToText();
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Builds a reply addressed to manufacturer 0 and model 0. The third index stays at -1 unless the
// reply is meant for a mode, which Feed addresses with 0.
CMacro Reply(int32_t type, int32_t command, const CArgument& value, const CArgument& value2 = CArgument(),
             int32_t index2 = -1)
{
    CMacro macro(type, command);
    macro.SetIndex0(0);
    macro.SetIndex1(0);
    macro.SetIndex2(index2);
    macro.SetValue(value);
    macro.SetValue2(value2);
    return macro;
}
CArgument S(const char* text)
{
    return CArgument::CArgumentOfString(text);
}
CArgument U(uint32_t value)
{
    return CArgument::CArgumentOfUnsigned(value);
}
CArgument F(float value)
{
    return CArgument::CArgumentOfFloat(value);
}

// Engine and mirror of one model.
struct ModelPair
{
    // Members are initialised in the order of their declaration, so manufacturer is already built
    // when the mirror receives its address. Moving it below mirror would break that.
    ModelPair(const char* label, const char* alias, uint32_t fixtureClass, float pan, float tilt, bool mode)
        : engine(nullptr, nullptr, nullptr), mirror(nullptr, &manufacturer)
    {
        engine.SetLabel(label, true);
        engine.SetAlias(alias, true);
        // The class, pan and tilt setters are skipped for 18, 180 and 90, so those cases check
        // that the engine's untouched defaults give the reference digest.
        if (fixtureClass != 18)
            engine.SetClass(fixtureClass);
        if (pan != 180.0f)
            engine.SetAnglePan(pan);
        if (tilt != 90.0f)
            engine.SetAngleTilt(tilt);
        if (mode)
            engine.AddMode("Std", -1, true);
        Feed(mirror, label, alias, fixtureClass, pan, tilt, mode);
    }
    // Static, so that it can also fill a model that lives inside a manufacturer mirror, as the
    // last part of the test does.
    static void Feed(CPrxPersModel& model, const char* label, const char* alias, uint32_t fixtureClass, float pan,
                     float tilt, bool mode)
    {
        model.OnMacro(Reply(EObjectType::PersModel, ECommand::GetLabel, S(label)));
        model.OnMacro(Reply(EObjectType::PersModel, ECommand::ccGetAlias, S(alias)));
        model.OnMacro(Reply(EObjectType::PersModel, ECommand::GetClass, U(fixtureClass)));
        model.OnMacro(Reply(EObjectType::PersModel, ECommand::ccGetAngle, F(pan), F(tilt)));
        if (mode)
        {
            // The count has to come first: it creates mode 0, to which the label reply is then
            // addressed.
            model.OnMacro(Reply(EObjectType::PersModel, ECommand::GetCountMode, U(1)));
            model.OnMacro(Reply(EObjectType::PersMode, ECommand::GetLabel, S("Std"), CArgument(), 0));
        }
    }
    CPrxPersManufacturer manufacturer{nullptr, nullptr};
    CPersModel engine;
    CPrxPersModel mirror;
};
} // namespace

TEST(PrxPersRecipe, ManufacturerAndModelFeedTheEnginesTexts)
{
    const std::vector<std::string> reference = Reference();
    // Stops the test before any position up to 5 is read from a list that is too short.
    ASSERT_EQ(reference.size(), 6u);

    // Manufacturers without models, user and factory.
    for (bool user : {true, false})
    {
        CPersManufacturer engine(nullptr, nullptr, nullptr);
        engine.SetLabel("Acme", true);
        engine.SetUser(user, true);
        CPrxPersManufacturer mirror(nullptr, nullptr);
        mirror.Receive(Reply(EObjectType::PersManufacturer, ECommand::GetLabel, S("Acme")));
        mirror.Receive(Reply(EObjectType::PersManufacturer, ECommand::GetUser, CArgument::CArgumentOfBool(user)));
        // The user flag enters the text as "1" or "0", so the texts are "Acme1" and "Acme0".
        const std::string& expected = reference[user ? 0 : 1];
        EXPECT_EQ(Hex(engine.GetDigest()), expected) << user;
        EXPECT_EQ(Hex(mirror.GetDigest()), expected) << user;
    }

    struct Case
    {
        const char* label;
        const char* alias;
        uint32_t fixtureClass;
        float pan;
        float tilt;
        bool mode;
        // Position of the expected digest in the list from Reference().
        size_t line;
    };
    // Angles enter the text with six decimals, 270.5 as "270.500000". The third case adds a mode,
    // whose digest joins the model's text as five decimal numbers.
    for (const Case& c : {Case{"", "", 18, 180.0f, 90.0f, false, 2}, Case{"Spot 300", "spot", 1, 540.0f, 270.5f, false, 3},
                          Case{"Spot", "", 18, 180.0f, 90.0f, true, 4}})
    {
        ModelPair pair(c.label, c.alias, c.fixtureClass, c.pan, c.tilt, c.mode);
        EXPECT_EQ(Hex(pair.engine.GetDigest()), reference[c.line]) << c.label;
        EXPECT_EQ(Hex(pair.mirror.GetDigest()), reference[c.line]) << c.label;
    }

    // A user manufacturer holding that last model.
    CPersManufacturer engine(nullptr, nullptr, nullptr);
    engine.SetLabel("Acme", true);
    engine.SetUser(true, true);
    // Alias, class and angles stay at their defaults, which makes this the same model as the one
    // behind reference 4.
    CPersModel* model = engine.AddModel("Spot", -1, true);
    model->AddMode("Std", -1, true);
    CPrxPersManufacturer mirror(nullptr, nullptr);
    mirror.Receive(Reply(EObjectType::PersManufacturer, ECommand::GetLabel, S("Acme")));
    mirror.Receive(Reply(EObjectType::PersManufacturer, ECommand::GetUser, CArgument::CArgumentOfBool(true)));
    // Creates model 0 in the mirror, so that GetModel(0) below has something to return.
    mirror.Receive(Reply(EObjectType::PersManufacturer, ECommand::GetCount, U(1)));
    ModelPair::Feed(*mirror.GetModel(0), "Spot", "", 18, 180.0f, 90.0f, true);
    // The digests nest: the mode's goes into the model's and the model's into the manufacturer's.
    // A wrong text at any of the three levels shows up here.
    EXPECT_EQ(Hex(engine.GetDigest()), reference[5]);
    EXPECT_EQ(Hex(mirror.GetDigest()), reference[5]);
}
