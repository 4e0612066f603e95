/*
 * Turns the channel ranges of a model into a profile of at most 32 code bytes and writes it as
 * hexadecimal text, once for a model without modes or once per exported mode. CodeOf picks a code
 * from wheel part and function, and WriteCode puts it at the channel offset of the range. Reset
 * has to run before the first build, because WriteCode fills only bytes that still hold 0x80. The
 * first code on a channel therefore stays, except that warm white and UV are written over it at
 * the end of each build.
 */
#include "engine/personality/ExportProfile.h"

#include "engine/personality/PersModel.h"
#include "engine/personality/PersRange.h"
#include "engine/personality/PersSlot.h"
#include "engine/personality/PersWheel.h"
#include "engine/personality/PersonalityXml.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/PersonalityVocabulary.h"

#include <tinyxml.h>

#include <cstdio>
#include <utility>
#include <vector>

namespace
{
constexpr uint8_t kNone = 0x80;
// Lies outside the byte range, so it cannot be mistaken for a code: the range is passed over and
// nothing is written.
constexpr int kSkip = -1;

namespace Fn
{
constexpr int On = 0, Off = 1, Control = 4, ControlLsb = 5, IndexMsb = 11, IndexLsb = 12, RotateCw = 13,
              RotateCcw = 14, Red = 16, WarmWhite = 24, Uv = 28, Yellow = 34, Pan = 38, PanLsb = 39,
              Tilt = 40, TiltLsb = 41, Scroll = 42, Rotation = 59, Speed = 60;
}

// A Control / Control LSB pair of codes.
int Pair(int function, int code, int lsbCode)
{
    if (function == Fn::Control)
        return code;
    if (function == Fn::ControlLsb)
        return lsbCode;
    return kSkip;
}

// A low-byte code is its high-byte code plus 32, as with 2 and 34 for pan. The flag secondCode
// matters to custom wheels only, and minimum to parked ones only.
int CodeOf(uint32_t part, int function, bool secondCode, int minimum)
{
    switch (part)
    {
    case WheelPart::Position:
        switch (function)
        {
        case Fn::Pan: return 2;
        case Fn::PanLsb: return 34;
        case Fn::Tilt: return 3;
        case Fn::TiltLsb: return 35;
        case Fn::Speed: return 20;
        default: return kSkip;
        }
    case WheelPart::Dimmer:
    case WheelPart::Fog: return Pair(function, 1, 33);
    case WheelPart::Shutter: return 12;
    case WheelPart::Iris: return Pair(function, 13, 45);
    case WheelPart::Focus: return Pair(function, 15, 47);
    case WheelPart::Zoom: return Pair(function, 17, 49);
    case WheelPart::Frost: return Pair(function, 14, 46);
    case WheelPart::ColourMix:
    {
        // Indexed by function minus 16, high byte and low byte in turn, for functions 16 to 35.
        // Function 24 gives index 8 and so code 18; function 35 gives index 19, the last entry.
        static constexpr int kMix[] = {4, 36, 5, 37, 6, 38, 8, 40, 18, 50, 7, 39, 19, 51, 68, 100, 69, 101, 70, 102};
        if (function >= Fn::Red && function <= Fn::Yellow + 1)
            return kMix[function - Fn::Red];
        return kSkip;
    }
    case WheelPart::ColourFix: return 9;
    case WheelPart::Gobo:
        // Indexing and rotation share one code; a gobo function not named here or on the next line
        // falls back to 10.
        if (function == Fn::IndexMsb || function == Fn::RotateCw || function == Fn::RotateCcw || function == Fn::Rotation)
            return 11;
        return function == Fn::IndexLsb ? 43 : 10;
    case WheelPart::Prism: return 16;
    case WheelPart::Fan: return Pair(function, 18, 50);
    case WheelPart::Barrel: return 19;
    case WheelPart::Custom: return secondCode ? Pair(function, 19, 51) : Pair(function, 18, 50);
    // The code follows from where the range starts: a minimum of 63 gives 20, 64 and 180 give 21,
    // and 181 gives 22.
    case WheelPart::Parked: return minimum < 64 ? 20 : (minimum <= 180 ? 21 : 22);
    case WheelPart::Ctc:
    case WheelPart::Lamp:
    case WheelPart::Reset:
    case WheelPart::Lad:
    case WheelPart::StandAlone:
    case WheelPart::Display:
    case WheelPart::Macro:
    case WheelPart::Frame: return kNone;
    default: return part > WheelPart::Parked ? kNone : kSkip;
    }
}

void WriteCode(ExportProfile& profile, uint32_t channels, const CPersRange& range, int code)
{
    const int32_t offset = range.GetOffset();
    // Ranges beyond the channel count or the 32 bytes are dropped, and a byte that already has a
    // code is left alone, so the order of the calls decides which range wins.
    if (offset < 0 || static_cast<uint32_t>(offset) >= channels || offset > 31 || profile[size_t(offset)] != kNone)
        return;
    uint8_t value = static_cast<uint8_t>(code);
    const int function = range.GetFunction();
    // A range running downwards gets bit 0x40: pan from 255 to 0 becomes 0x42 instead of 0x02. For
    // the functions listed here the direction is not recorded.
    if (range.GetMin() > range.GetMax() && function != Fn::On && function != Fn::Off && function != Fn::RotateCw &&
        function != Fn::RotateCcw && function != Fn::Scroll)
        value |= 0x40;
    profile[size_t(offset)] = value;
}

void Reset(ExportProfile& profile, uint32_t channels)
{
    profile.fill(kNone);
    // The end mark goes right behind the last channel: 16 channels put 0x00 at index 16. With 32
    // or more there is no room for it, and readers stop at the end of the array instead.
    if (channels < profile.size())
        profile[channels] = 0x00;
}
} // namespace

bool IsMultiCell(const CPersModel& model)
{
    if (model.GetCountSub() > 0)
        return true;
    // Without this test the loop below would find no mode to object to and report a model without
    // modes as multi-cell.
    if (model.GetCountMode() == 0)
        return false;
    for (int i = 0; i < model.GetCountMode(); ++i)
        if (model.GetMode(i)->GetCountSub() == 0)
            return false;
    return true;
}

void BuildExportProfile(CPersSub& object, ExportProfile& profile)
{
    const uint32_t channels = object.GetCountChannel();
    // Wheel and range indexes of the warm white and UV ranges, kept for the second pass once all
    // other codes are placed.
    std::vector<std::pair<int, int>> warmOrUv;
    bool secondCode = false;
    int last = kNone;
    for (int w = 0; w < object.CountWheels(); ++w)
    {
        CPersWheel* wheel = object.GetWheel(w);
        const uint32_t part = static_cast<uint32_t>(wheel->GetPart());
        for (int r = 0; r < wheel->GetCountRange(); ++r)
        {
            const CPersRange& range = *wheel->GetRange(r);
            const int function = range.GetFunction();
            // Code 18 has just switched to the second pair, but its own low byte must still get
            // 50. A custom wheel with control, low byte, control, low byte thus gets 18, 50, 19,
            // 51: the flag is cleared for the first low byte and set again by code 50.
            if (last == 18)
                secondCode = function != Fn::ControlLsb;
            last = kNone;
            if (function == Fn::WarmWhite || function == Fn::Uv)
                warmOrUv.emplace_back(w, r);
            const int code = CodeOf(part, function, secondCode, range.GetMin());
            if (code == kSkip)
                continue;
            last = code;
            if (code == 18 || code == 50)
                secondCode = true;
            WriteCode(profile, channels, range, code);
        }
        // Slot ranges come after the ranges of their wheel, so a channel coded by the wheel keeps
        // that code.
        for (int s = 0; s < wheel->GetCountSlot(); ++s)
        {
            CPersSlot* slot = wheel->GetSlot(s);
            for (int r = 0; r < slot->GetCountRange(); ++r)
            {
                const CPersRange& range = *slot->GetRange(r);
                last = kNone;
                const int code = CodeOf(part, range.GetFunction(), secondCode, range.GetMin());
                if (code == kSkip)
                    continue;
                last = code;
                WriteCode(profile, channels, range, code);
                if (code == 18)
                    secondCode = true;
            }
        }
    }
    // A real warm white or UV channel takes its code back from any custom,
    // fan or barrel channel that had it. Only bytes 0..31 exist.
    for (const auto& [w, r] : warmOrUv)
    {
        const CPersRange& range = *object.GetWheel(w)->GetRange(r);
        const uint8_t code = range.GetFunction() == Fn::WarmWhite ? 18 : 19;
        // Clears the code wherever it stands, then gives it to the real channel. If a fan has 18
        // at offset 3 and warm white lies at offset 7, offset 3 goes back to 0x80 and offset 7
        // ends with 18.
        for (size_t i = 0; i < profile.size() && profile[i] != 0x00; ++i)
            if (profile[i] == code)
                profile[i] = kNone;
        if (range.GetOffset() >= 0 && range.GetOffset() < 32)
            profile[size_t(range.GetOffset())] = code;
    }
}

std::string ProfileToHex(const ExportProfile& profile)
{
    std::string text;
    // Two digits and the closing NUL.
    char digits[3];
    for (const uint8_t byte : profile)
    {
        // Bytes 0x01, 0x80, 0x00 give "0180"; the end mark itself is not written.
        if (byte == 0x00)
            break;
        std::snprintf(digits, sizeof digits, "%02X", byte);
        text += digits;
    }
    return text;
}

void WriteExportProfile(CPersModel& model, TiXmlElement* element)
{
    if (!element)
        return;
    element->SetAttribute(PersXml::kLabel, model.GetLabel());
    element->SetAttribute(PersXml::kClass, FixtureClassName(model.GetClass()));
    ExportProfile profile{};
    if (model.GetCountMode() == 0)
    {
        // Without modes the profile becomes the text of the model element itself, with no child
        // elements.
        Reset(profile, model.GetCountChannel(nullptr));
        BuildExportProfile(model, profile);
        element->LinkEndChild(new TiXmlText(ProfileToHex(profile)));
        return;
    }
    for (int i = 0; i < model.GetCountMode(); ++i)
    {
        CPersMode* mode = model.GetMode(i);
        if (mode->GetCountSub() > 0)
            continue;
        auto* child = new TiXmlElement(PersXml::kMode);
        // The array is reused, so each mode has to start from an empty profile of its own length.
        Reset(profile, model.GetCountChannel(mode));
        // The model's own wheels go first and keep their channels against the mode's. Warm white
        // or UV of the mode can still take its code back from them.
        BuildExportProfile(model, profile);
        BuildExportProfile(*mode, profile);
        child->SetAttribute(PersXml::kLabel, mode->GetLabel());
        child->LinkEndChild(new TiXmlText(ProfileToHex(profile)));
        // The parent element owns the child from here on and deletes it.
        element->LinkEndChild(child);
    }
}
