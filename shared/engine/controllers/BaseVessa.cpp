/*
 * Answers questions about a controller from its model number: ports, names, ids, features, least
 * firmware and recording sizes, mostly through constant tables indexed by that number. The static
 * lookups work without an object; the member methods apply them to m_model, or turn the stored
 * input values, port modes and output mask into text. Numbers outside a table yield zero, false or
 * a fallback text instead of being used as an index. The tables follow the model order, so a
 * change of numbering touches them all.
 */
#include "engine/controllers/BaseVessa.h"

#include "engine/vessa/VessaModels.h"
#include "utils/text/CompareNoCase.h"

#include <bit>

namespace {

struct SModelPorts
{
    std::uint32_t inputs;
    std::uint32_t dmx;
    std::uint32_t outputs;
};

// Indexed by model: row 9, {8, 1, 8}, stands for eight inputs, one DMX port and eight outputs. The
// input count also sets how many characters GetInputText gives.
constexpr SModelPorts kPorts[CBaseVessa::kModelCount] = {
    {4, 2, 0}, {8, 0, 8}, {6, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 4, 0}, {4, 2, 0},
    {2, 0, 0}, {8, 1, 8}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
};

bool IsModel(std::int32_t model)
{
    return model >= 0 && model < CBaseVessa::kModelCount;
}

// One text per model 0..13; null where the table has none.
using ModelTexts = const char* const[14];

// The number for no model, 14, lies just past these tables, so the range is checked before the
// lookup. A null entry is caught too, because building a std::string from null is undefined
// behaviour.
std::string TextOf(const ModelTexts& texts, std::int32_t model, const char* none)
{
    if (model < 0 || model >= 14 || !texts[model])
        return none;
    return texts[model];
}

constexpr ModelTexts kDisplayNames = {"Brendix1", "Pindle1", "Vandro",  "Keltor",        "Wexo-1",
                                      "Wexo-2",   "Tessor",  "Brendix2", "Horvane",      "Pindle2",
                                      "Pindle2Tester", "TessorTester", "Brendix2Tester", "PlintheStation"};
// Read for variants 1 and 2 alike. A null entry becomes "-": model 6 shows "Tessor" as variant 0
// but "-" as variant 1.
constexpr ModelTexts kPartnerDisplayNames = {"Sollen",  "Jarvik", "Brevo",    "Brevo",   "Glimra1",
                                             "Glimra2", nullptr,  "SOLLEN 2", nullptr,   nullptr,
                                             nullptr,   nullptr,  nullptr,    nullptr};
constexpr ModelTexts kDefaultNames = {"MyBrendix", "MyPindle",  "MyVandro", "MyKeltor", "MyWexo-1",
                                      "MyWexo-2",  "MyTessor",  "MyBrendix", "MyHorvane", "MyPindle",
                                      nullptr,     nullptr,     nullptr,    "PlintheStation"};
constexpr ModelTexts kPartnerDefaultNames = {"MySollen",  "MyJarvik", "MyBrevo", "MyBrevo", "MyGlimra1",
                                             "MyGlimra2", nullptr,    "MySollen", nullptr,  nullptr,
                                             nullptr,     nullptr,    nullptr,   nullptr};
constexpr ModelTexts kEditionModelNames = {"Brendix1", "Pindle1", "Vandro",   "Keltor",        "Wexo-1",
                                           "Wexo-2",   "Tessor",  "Brendix2", "Horvane",       "Pindle2",
                                           "Pindle2Tester", "TessorTester", "Brendix2Tester", ""};
constexpr ModelTexts kPartnerEditionModelNames = {"Sollen",  "Jarvik", "Brevo",   "Sarvel",        "Glimra1",
                                                  "Glimra2", "Tessor", "Sollen2", "Horvane",       "Pindle2",
                                                  "Pindle2Tester", "TessorTester", "Brendix2Tester", ""};

struct SModelName
{
    const char* name;
    std::int32_t model;
};

// Several names can lead to one model, so the table cannot be read backwards: "Vandro", "Fennet",
// "Brevo" and "Murlo6" all give 2.
constexpr SModelName kModelNames[] = {
    {"Brendix", 0},  {"Brendix1", 0},      {"Sollen", 0},        {"Pindle", 1},     {"Pindle1", 1},
    {"Jarvik", 1},   {"Pindle2", 9},       {"Pindle2Tester", 10}, {"TessorTester", 11}, {"Vandro", 2},
    {"Fennet", 2},   {"Brevo", 2},         {"Murlo6", 2},        {"Keltor", 3},     {"Ravlet", 4},
    {"Wexo-1", 4},   {"Glimra1", 4},       {"Glimra-1", 4},      {"Wexo-2", 5},     {"Glimra2", 5},
    {"Glimra-2", 5}, {"Tessor", 6},        {"Brendix2", 7},      {"SOLLEN 2", 7},   {"Horvane", 8},
};

// The partner-brand manager editions and the professional emulation edition.
bool IsPartnerEdition(std::int32_t edition)
{
    return edition == 10 || edition == 11 || edition == 15;
}

constexpr std::uint32_t kMebibyte = 1024u * 1024u;

} // namespace

CBaseVessa::CBaseVessa(std::int32_t model)
    : m_model(model)
{
    const std::uint32_t inputs = InputPortCountOf(model);
    // GetInputText indexes this string by port, so it is filled to its full eight characters
    // whatever the model. The ports a model has start as 'D', the rest stay blank: model 2 gets
    // six 'D' and two blanks.
    m_portModes.assign(kMaxInputPorts, ' ');
    for (std::uint32_t port = 0; port < inputs && port < kMaxInputPorts; ++port)
        m_portModes[port] = 'D';
}

std::uint32_t CBaseVessa::InputPortCountOf(std::int32_t model)
{
    return model >= 0 && model <= 9 ? kPorts[model].inputs : 0;
}

std::uint32_t CBaseVessa::DmxPortCountOf(std::int32_t model)
{
    return model >= 0 && model <= 9 ? kPorts[model].dmx : 0;
}

std::uint32_t CBaseVessa::OutputPortCountOf(std::int32_t model)
{
    return IsModel(model) ? kPorts[model].outputs : 0;
}

// An empty address list gives false. CBrendix::Tick sends DMX only when this holds, so the answer
// decides whether this machine drives the controller.
bool CBaseVessa::IsMasterLocal(const std::vector<CIpAddress>& localAddresses) const
{
    for (const CIpAddress& local : localAddresses)
        if (local.Equals(m_master))
            return true;
    return false;
}

std::string CBaseVessa::GetInputText() const
{
    switch (m_model) {
    case 0:
    case 1:
    case 2:
    case 7:
    case 8:
    case 9:
        break;
    default:
        return {};
    }
    std::string text;
    const std::uint32_t inputs = GetInputPortCount();
    for (std::uint32_t port = 0; port < inputs && port < kMaxInputPorts; ++port) {
        const std::uint32_t value = m_inputValues[port];
        // Any mode other than 'A' is shown as digital, a blank one included.
        if (m_portModes[port] != 'A') {
            text += value != 0 ? '1' : '0';
        } else if (value < 256) {
            text += '0';
        } else if (value > 65280) {
            text += 'F';
        } else {
            // The scale reaches 9 only at 65280 itself, which still shows "9".
            const float scaled = static_cast<float>(value - 256) / 65024.0f * 9.0f;
            // The cast cuts off the fraction: 32768 scales to 4.5, which is step 4 and shows "5",
            // while 256 gives step 0 and shows "1".
            const int step = static_cast<int>(scaled);
            text += static_cast<char>('1' + (step > 8 ? 8 : step));
        }
    }
    return text;
}

std::string CBaseVessa::GetOutputText() const
{
    if (m_model != 1 && m_model != 9)
        return {};
    std::string text;
    // Bit 0 comes first, so the text runs opposite to a written binary number: a mask of 5 reads
    // "10100000".
    for (std::uint32_t bit = 0; bit < 8; ++bit)
        text += IsOutputOn(bit) ? '1' : '0';
    return text;
}

bool CBaseVessa::HasSourceKind(std::int32_t sourceKind) const
{
    return VessaModel::SupportsSourceKind(m_model, sourceKind);
}

bool CBaseVessa::HasTaskFeature(std::int32_t feature) const
{
    return VessaModel::SupportsTaskKind(m_model, feature);
}

// A model without a case here, such as 3, 4 or 5, gives false whatever its firmware, so false does
// not by itself mean that the firmware is old.
bool CBaseVessa::HasMinimumFirmware() const
{
    CVersionNumber minimum;
    switch (m_model) {
    case 0:
        minimum = CVersionNumber(1, 71, 0);
        break;
    case 1:
        minimum = CVersionNumber(1, 26, 0);
        break;
    case 2:
        minimum = CVersionNumber(1, 0, 0);
        break;
    case 6:
    case 7:
    case 8:
        minimum = CVersionNumber(0, 3, 0);
        break;
    case 9:
        minimum = CVersionNumber(0, 1, 0);
        break;
    default:
        return false;
    }
    return CVersionNumber::IsAtLeast(m_versionFirmware, minimum);
}

// Some models ignore the variant: model 2 is "vandro" for any of them, while model 3 knows variant
// 0 alone. Models 0 and 1 tell variants 1 and 2 apart; model 7 gives both the same id.
std::string CBaseVessa::GetModelId(std::int32_t model, std::int32_t variant)
{
    switch (model) {
    case 0:
        return variant == 0 ? "brendix1" : variant == 1 ? "sollen1" : variant == 2 ? "sollen1_brulvet" : "";
    case 1:
        return variant == 0 ? "pindle1" : variant == 1 ? "jarvik" : variant == 2 ? "jarvik_brulvet" : "";
    case 2:
        return "vandro";
    case 3:
        return variant == 0 ? "keltor" : "";
    case 4:
        return variant == 0 ? "wexo" : variant == 1 ? "glimra1" : "";
    case 5:
        return variant == 0 ? "wexo" : variant == 1 ? "glimra2" : "";
    case 6:
        return "tessor";
    case 7:
        return variant == 0 ? "brendix2" : variant == 1 || variant == 2 ? "sollen2" : "";
    case 8:
        return "horvane";
    case 9:
        return "pindle2";
    case 10:
        return "pindle2tester";
    case 11:
        return "tessortester";
    case 12:
        return "brendix2tester";
    case 13:
        return "plintheapp";
    default:
        return "";
    }
}

std::string CBaseVessa::GetDisplayName(std::int32_t model, std::int32_t variant)
{
    if (variant == 0)
        return TextOf(kDisplayNames, model, "-");
    if (variant == 1 || variant == 2)
        return TextOf(kPartnerDisplayNames, model, "-");
    return "-";
}

std::string CBaseVessa::GetDefaultName(std::int32_t model, std::int32_t variant)
{
    if (variant == 0)
        return TextOf(kDefaultNames, model, "-");
    if (variant == 1 || variant == 2)
        return TextOf(kPartnerDefaultNames, model, "-");
    return "-";
}

// Chooses by edition, not by the controller's own variant, so the result can differ from
// GetDisplayName: model 3 is "Sarvel" in a partner edition, but "Brevo" as the display name of
// variant 1.
std::string CBaseVessa::GetEditionModelName(std::int32_t model, std::int32_t edition)
{
    if (model == kNoModel)
        return "-";
    return TextOf(IsPartnerEdition(edition) ? kPartnerEditionModelNames : kEditionModelNames, model, "");
}

std::int32_t CBaseVessa::ModelOfName(const std::string& name)
{
    for (const SModelName& entry : kModelNames)
        if (CompareNoCase(entry.name, name) == 0)
            return entry.model;
    return kNoModel;
}

// The mask starts as 0xFFFFFFE0 and gains one low bit per true flag. With settings and patch
// alone, bits 0 and 4 are added, which gives 0xFFFFFFF1, or -15 as the signed result; with all
// five flags it is -1.
std::int32_t CBaseVessa::MakeSectionMask(bool settings, bool showControl, bool third, bool fourth, bool patch)
{
    const bool flags[5] = {settings, showControl, third, fourth, patch};
    std::uint32_t mask = ~0x1Fu;
    for (std::uint32_t bit = 0; bit < 5; ++bit)
        if (flags[bit])
            mask |= 1u << bit;
    return static_cast<std::int32_t>(mask);
}

bool CBaseVessa::HasSection(std::int32_t mask, std::int32_t bit)
{
    // Shifting a 32-bit value by a negative count or by 32 and more is undefined, so the bit is
    // checked first. For a mask from MakeSectionMask, bits 5 to 31 answer true.
    return bit >= 0 && bit < 32 && ((static_cast<std::uint32_t>(mask) >> bit) & 1u) != 0;
}

std::uint32_t CBaseVessa::GetRecordingSize(std::uint32_t memoryCount, std::int32_t model)
{
    // Model 0 shares 4 MiB evenly between its memories: one memory gets all 4194304 bytes, 16
    // memories get 262144 each. Listing the accepted counts also keeps a count of 0 away from the
    // division.
    if (model == 0) {
        switch (memoryCount) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
            return 4 * kMebibyte / memoryCount;
        default:
            return 0;
        }
    }
    if ((model == 6 || model == 7) && memoryCount >= 1 && memoryCount <= 128)
        return (24 * kMebibyte) >> std::countr_zero(memoryCount);
    return 0;
}
