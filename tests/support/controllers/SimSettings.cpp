/*
 * Describes the settings through one table and builds the payloads that belong to them; the values
 * in force are not held here. ByGet or BySet leads from a command to its setting, EntryOf from an
 * index to an entry, and Key joins the two into one number. EntryOf can give -1, which has to be
 * ruled out before the entry is used further. Factory and AwayFromFactory build payloads already
 * in the layout of a get reply, while ReplyOfSet turns a set payload into that layout.
 */
#include "support/controllers/SimSettings.h"

#include <cstring>

namespace simsettings {

namespace {

std::vector<std::uint8_t> Little32(std::uint32_t value)
{
    // Least significant byte first: 8000, or 0x1F40, becomes 40 1F 00 00.
    return {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16), std::uint8_t(value >> 24)};
}

std::vector<std::uint8_t> TextBytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::vector<std::uint8_t> FloatBytes(float value)
{
    std::uint32_t bits = 0;
    // Copies the float's bit pattern; a cast would send its rounded-down number instead.
    std::memcpy(&bits, &value, sizeof bits);
    return Little32(bits);
}

std::vector<std::uint8_t> AddressBytes(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d,
                                       std::uint16_t port)
{
    // The address keeps its written order, but the port goes low byte first: 8000 ends the payload
    // with 40 1F.
    return {a, b, c, d, std::uint8_t(port), std::uint8_t(port >> 8)};
}

const char* DefaultLabel(std::int32_t model)
{
    static const char* const names[] = {"MyBrendix", "MyPindle",  "MyVandro", "MyKeltor", "MyWexo-1",
                                        "MyWexo-2",  "MyTessor",  "MyBrendix", "MyHorvane", "MyPindle"};
    // The bounds check keeps an unknown model from reading outside the ten names.
    return model >= 0 && model < 10 ? names[model] : "-";
}

} // namespace

const std::vector<SSetting>& Table()
{
    using K = EKind;
    // Built on the first call and kept for the whole run, so pointers from ByGet and BySet stay
    // valid. Each row gives get, set, kind and entries; the set command is usually get + 1, but
    // not for 184 and 240, so it cannot be derived.
    static const std::vector<SSetting> table = {
        {17, 18, K::Text, 1},        {28, 29, K::Switch, 1},      {30, 31, K::Unsigned, 1},
        {32, 33, K::Unsigned, 1},    {34, 35, K::Address, 1},     {36, 37, K::Address, 1},
        {38, 39, K::Address, 1},     {40, 41, K::Address, 1},     {42, 43, K::Float, 1},
        {44, 45, K::Float, 1},       {46, 47, K::Signed, 1},      {48, 49, K::Unsigned, 1},
        {50, 51, K::Unsigned, 1},    {52, 53, K::Unsigned, 1},    {54, 55, K::Unsigned, 1},
        {56, 57, K::Text, 1},        {58, 59, K::Text, 1},        {60, 61, K::Switch, 1},
        {62, 63, K::Switch, 1},      {64, 65, K::Switch, 1},      {165, 166, K::Text, 8},
        {171, 172, K::Text, 1},      {184, 183, K::Text, 1},      {186, 187, K::Text, 1},
        {188, 189, K::Text, 1},      {196, 197, K::Unsigned, 1},  {198, 199, K::Byte, 1},
        {200, 201, K::Byte, 1},      {202, 203, K::Text, 1},      {206, 207, K::Switch, 1},
        {240, 244, K::Text, 0},      {241, 242, K::Address, 1},   {269, 270, K::Unsigned, 1},
        {271, 272, K::Unsigned, 1},  {273, 274, K::Unsigned, 1},  {275, 276, K::Unsigned, 1},
        {277, 278, K::Text, 0},      {279, 280, K::Unsigned, 1},  {281, 282, K::Switch, 1},
        {283, 284, K::Text, 4},      {285, 286, K::Address, 4},   {290, 291, K::Switch, 1},
        {292, 293, K::Switch, 1},    {294, 295, K::Address, 1},   {300, 301, K::Text, 1},
        {302, 303, K::Text, 1},      {304, 305, K::Text, 1},      {306, 307, K::Text, 1},
        {308, 309, K::Switch, 1},    {310, 311, K::Switch, 1},    {312, 313, K::Switch, 1},
        {314, 315, K::Switch, 1},    {316, 317, K::Switch, 1},    {318, 319, K::Switch, 1},
        {320, 321, K::Switch, 1},    {329, 330, K::Calibration, 8}, {331, 332, K::Text, 8},
        {333, 334, K::Text, 8},      {336, 337, K::Text, 1},      {338, 339, K::Switch, 1},
        {340, 341, K::Switch, 1},    {346, 347, K::Switch, 1},    {348, 349, K::Time, 4},
        {350, 351, K::Switch, 4},    {352, 353, K::Date, 4},      {354, 355, K::Switch, 4},
        {356, 357, K::Time, 4},      {358, 359, K::Switch, 4},    {360, 361, K::Date, 4},
        {362, 363, K::Switch, 4},
    };
    return table;
}

const SSetting* ByGet(std::uint16_t command)
{
    // A plain search through the table; a command that is no setting's get, such as a set command,
    // gives null.
    for (const SSetting& s : Table())
        if (s.get == command)
            return &s;
    return nullptr;
}

const SSetting* BySet(std::uint16_t command)
{
    for (const SSetting& s : Table())
        if (s.set == command)
            return &s;
    return nullptr;
}

int EntryCount(const SSetting& setting)
{
    // The sACN rule's 0 stands for four entries, ports a to d.
    return setting.entries == 0 ? 4 : setting.entries;
}

int EntryOf(const SSetting& setting, std::uint16_t index)
{
    // Under this rule no index is refused: 2 gives entry 2, while 0 and 7 both give entry 0.
    if (setting.entries == 0)
        return index >= 1 && index <= 3 ? index : 0;
    if (setting.entries == 1)
        return 0;
    // With 8 entries, index 7 is the last one and 8 gives -1.
    return index < setting.entries ? index : -1;
}

std::uint32_t Key(const SSetting& setting, int entry)
{
    // The entry takes the low 8 bits: get 165 with entry 3 gives 165 x 256 + 3 = 42,243. An entry
    // of -1 would set every bit and lose the setting.
    return std::uint32_t(setting.get) << 8 | std::uint32_t(entry);
}

std::vector<std::uint8_t> ReplyOfSet(const SSetting& setting, const std::vector<std::uint8_t>& payload)
{
    switch (setting.kind) {
    case EKind::Switch: {
        bool on = false;
        // A nonzero byte anywhere counts as on, so 0, 2, 0, 0 is answered as 1, 0, 0, 0, and an
        // empty payload reads as off.
        for (std::uint8_t b : payload)
            on = on || b != 0;
        return Little32(on ? 1 : 0);
    }
    case EKind::Calibration: {
        // Set: low then high, each least significant byte first; reply:
        // each most significant byte first.
        std::vector<std::uint8_t> p = payload;
        // Gives the line below four bytes to index, with zeros for those a short payload lacks.
        p.resize(4, 0);
        // Swaps within each pair: a low value of 0x0123 arrives as 23 01 and is answered as 01 23.
        return {p[1], p[0], p[3], p[2]};
    }
    default:
        return payload;
    }
}

std::vector<std::uint8_t> Factory(const SSetting& setting, int entry, std::int32_t model)
{
    // Settings with a value of their own come first, chosen by their get command; the rest fall
    // through to an empty or zero value for their kind.
    switch (setting.get) {
    case 17: return TextBytes(DefaultLabel(model));
    case 30: case 279: return Little32(7000);
    case 32: return Little32(8000);
    case 34: return AddressBytes(192, 168, 1, 40, 8000);
    case 42: return FloatBytes(52.39f);
    case 44: return FloatBytes(4.64f);
    case 46: return Little32(1);
    case 48: return Little32(16);
    case 50: return Little32(17);
    case 269: return Little32(18);
    case 271: return Little32(19);
    case 52: case 54: case 273: case 275: return Little32(65535);
    case 56: return TextBytes(model == 7 ? "SMPTE" : "Internal");
    case 165: return TextBytes(model == 1 || model == 9 ? "Digital" : "digital");
    case 171: return TextBytes(model == 6 || model == 7 || model == 9 ? "ABCD" : model == 1 ? "Input" : "");
    case 184: return TextBytes("Disabled");
    case 186: case 188: return TextBytes("00:00");
    case 196: return Little32(9600);
    case 198: return Little32(8);
    case 200: return Little32(1);
    case 202: return TextBytes("None");
    case 240: case 283: return TextBytes("off");
    case 241: return AddressBytes(255, 255, 255, 255, 0);
    // Entries count from 0 but the texts from 1, so the four entries give 1 to 4.
    case 277: return TextBytes(std::to_string(entry + 1));
    case 300: case 302: case 304: case 306: return TextBytes("25 FPS");
    case 308: case 310: case 316: return Little32(1);
    // Already high byte first, as ReplyOfSet would give it: low 0 and high 0x0FFF, or 4,095.
    case 329: return {0x00, 0x00, 0x0F, 0xFF};
    // The year takes two bytes, high byte first: 0x07D7 is 2007.
    case 352: case 360: return {0x07, 0xD7, 1, 1};
    default: break;
    }
    // Of the table's rows, only switches reach the default here, so it means off.
    switch (setting.kind) {
    case EKind::Text: return {};
    case EKind::Address: return AddressBytes(0, 0, 0, 0, 0);
    case EKind::Time: return {0, 0, 0};
    default: return Little32(0);
    }
}

std::vector<std::uint8_t> AwayFromFactory(const SSetting& setting, int entry, std::int32_t model)
{
    const auto e = static_cast<std::uint8_t>(entry);
    switch (setting.kind) {
    // Get 196 gives 196 % 200 + 1 = 197, and 269 gives 70.
    case EKind::Unsigned: return Little32(setting.get % 200u + 1u + e); // Art-Net outputs stay below 256
    // Entry 0 gives -3, sent in two's complement as FD FF FF FF.
    case EKind::Signed: return Little32(static_cast<std::uint32_t>(-3 - entry));
    case EKind::Float: return FloatBytes(setting.get == 42 ? 12.5f : -3.25f);
    case EKind::Switch: {
        const std::vector<std::uint8_t> factory = Factory(setting, entry, model);
        // A factory switch is 0 or 1 with its low byte first, so the first byte alone tells which
        // to turn round.
        return Little32(factory[0] ? 0 : 1);
    }
    case EKind::Byte: return Little32(setting.get == 198 ? 7 : 2);
    case EKind::Address: {
        // Only the OSC outputs use their port; the others keep 0.
        const bool port = setting.get >= 34 && setting.get <= 40;
        return AddressBytes(10, std::uint8_t(setting.get >> 8), std::uint8_t(setting.get), std::uint8_t(e + 1),
                            port ? static_cast<std::uint16_t>(9000 + setting.get) : 0);
    }
    case EKind::Text:
        // Odd inputs analogue, so that their calibration is kept in files.
        if (setting.get == 165)
            return TextBytes(entry % 2 ? "analog" : "Digital");
        // The command and entry make each text distinct: entry 2 of 283 becomes T283-2.
        return TextBytes("T" + std::to_string(setting.get) + "-" + std::to_string(entry));
    case EKind::Time: return {std::uint8_t(5 + e), 15, 30};
    // 0x07E9 is 2025; the entry moves the month, so entries 0 to 3 give March to June.
    case EKind::Date: return {0x07, 0xE9, std::uint8_t(3 + e), 14};
    // Both halves are high byte first, as in a reply: entry 2 has low 0x0012 and high 0x0E02.
    case EKind::Calibration: return {0x00, std::uint8_t(0x10 + e), 0x0E, std::uint8_t(e)};
    }
    return {};
}

} // namespace simsettings
