#pragma once
#include "utils/digest/Digest.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The first information of a run of a model's modes as one text, so that
// the modes of a model reach the user interface in one macro rather than in
// two or three for each mode: for each mode its label, matrix mapping and
// width and its counts of sub-fixtures and wheels. A label may hold any
// byte, so each is written after its length:
//     <length>:<label> <mapping> <width> <subs> <wheels>\n
// Numbers are plain decimal, the same in every locale.
class CPersModeList
{
public:
    // A model mirror asks with it for the modes from the index in its value
    // on; the model answers with the first index as value and the text of
    // that mode and those after it as value2, in one batch of macros that
    // each hold at most kModesPerMacro modes, in order.
    static constexpr int32_t kCommandGetModes = 901;
    static constexpr std::size_t kModesPerMacro = 256;
    // A model mirror that keeps no mirrors of its modes asks with it for
    // what it still needs of them, from the index in its value on: the
    // model answers as for kCommandGetModes, with a summary of each mode
    // (AppendSummary) in place of its first information.
    static constexpr int32_t kCommandGetModeSummaries = 902;

    struct SMode
    {
        std::string label;
        uint32_t mapping = 0;
        uint32_t width = 0;
        uint32_t subs = 0;
        uint32_t wheels = 0;
    };

    // What a model mirror keeps of a mode it has no mirror of: the mode's
    // digest, what the model's class is derived from and its count of
    // channels (the highest channel offset of its wheels and sub-fixtures
    // plus one, 0 without any). One line each:
    //     <40 hex digits> <features> <channels>\n
    struct SSummary
    {
        // Bits of `features`.
        static constexpr uint32_t kPosition = 1;     // a wheel serves position
        static constexpr uint32_t kGobo = 2;         // a gobo wheel
        static constexpr uint32_t kRgbMix = 4;       // an RGB colour mix
        static constexpr uint32_t kCmy = 8;          // a wheel serves CMY colour
        static constexpr uint32_t kColourSlots = 16; // colour slots

        CDigest digest;
        uint32_t features = 0;
        uint32_t channels = 0;
    };

    // Appends one mode to the text.
    static void Append(std::string& text, const SMode& mode);
    // The modes of a text, in order; false, with `modes` empty, when the
    // text does not read whole as a list.
    static bool Read(const std::string& text, std::vector<SMode>& modes);
    static void AppendSummary(std::string& text, const SSummary& summary);
    // Likewise for a text of summaries.
    static bool ReadSummaries(const std::string& text, std::vector<SSummary>& summaries);
};
