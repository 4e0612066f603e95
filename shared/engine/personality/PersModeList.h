#pragma once
#include "utils/digest/Digest.h"
#include "utils/digest/DigestBuilder.h"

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
    // the summary of all of them (SSummary); the model answers with one
    // macro whose value2 is that summary's text.
    static constexpr int32_t kCommandGetModeSummaries = 902;

    struct SMode
    {
        std::string label;
        uint32_t mapping = 0;
        uint32_t width = 0;
        uint32_t subs = 0;
        uint32_t wheels = 0;
    };

    // What a model mirror keeps of its modes while it has no mirror of them:
    // once for the model, not once a mode. The model's digest covers every
    // mode's digest, which the mirror then does not have; the engine gives
    // it the model's digest beside the "folded" one, made as the model's
    // but with the one digest of the modes' digests (`modes`) in place of
    // them. A mirror whose own folded digest agrees holds what the engine's
    // model held, so it takes the model's digest as its own. One line:
    //     <count> <modes> <features> <least> <most> <model> <folded>\n
    // the digests as 40 hex digits, the numbers in decimal.
    struct SSummary
    {
        // Bits of `features`, set when any mode has it.
        static constexpr uint32_t kPosition = 1;     // a wheel serves position
        static constexpr uint32_t kGobo = 2;         // a gobo wheel
        static constexpr uint32_t kRgbMix = 4;       // an RGB colour mix
        static constexpr uint32_t kCmy = 8;          // a wheel serves CMY colour
        static constexpr uint32_t kColourSlots = 16; // colour slots

        // The modes summed up.
        uint32_t count = 0;
        // The digest of the modes' digests, in order (ModesDigest).
        CDigest modes;
        uint32_t features = 0;
        // The least and the greatest count of channels of a mode (the
        // highest channel offset of its wheels and sub-fixtures plus one,
        // 0 without any); 0 without modes.
        uint32_t leastChannels = 0;
        uint32_t mostChannels = 0;
        CDigest model;
        CDigest folded;

        bool operator==(const SSummary& other) const;
    };

    // The digest of the modes' digests in order (digestOf(mode) gives one),
    // each fed as a model feeds its modes' digests.
    template <typename Modes, typename DigestOf>
    static CDigest ModesDigest(const Modes& modes, DigestOf digestOf);

    // Appends one mode to the text.
    static void Append(std::string& text, const SMode& mode);
    // The modes of a text, in order; false, with `modes` empty, when the
    // text does not read whole as a list.
    static bool Read(const std::string& text, std::vector<SMode>& modes);
    static void AppendSummary(std::string& text, const SSummary& summary);
    // The summary of a text of exactly one line; false, with `summary` as
    // it was, when the text does not read whole.
    static bool ReadSummary(const std::string& text, SSummary& summary);
};

template <typename Modes, typename DigestOf>
CDigest CPersModeList::ModesDigest(const Modes& modes, DigestOf digestOf)
{
    CDigestBuilder builder;
    for (const auto& mode : modes)
        builder.AddDigest(digestOf(mode));
    return builder.GetDigest();
}
