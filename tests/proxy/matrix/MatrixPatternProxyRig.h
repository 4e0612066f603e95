/*
 * Turns each macro a proxy sends into one line of text, so a test can compare whole request lists
 * as strings. The rig builds an engine whose three slots hold recording parts sharing one list,
 * and joins a hub to it. Answers go in through FromEngine straight to the hub, while requests wait
 * in the engine's inbox until Posted drains them into the list and hands it over. Nothing answers
 * a request by itself, so a mirror keeps its old values until the test feeds new ones. Step builds
 * on Posted to split what an operation sends from what its undo sends.
 */
#pragma once
// A hub over an engine whose matrix, layer-selection and pattern-library
// slots hold parts that write down every request they are handed, with no
// engine thread: the test plays the engine, feeding the proxies answers and
// reading back what they sent. Undo lists are read by undoing the step.

#include "../ProxyTestSupport.h"

#include "engine/vocabulary/Notification.h"
#include "proxy/WatchSet.h"
#include "proxy/clipboard/PrxClipboard.h"

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace mxprxtest {

using namespace proxytest;

// "type/command@i0.i1.i2 value"; trailing indexes of -1 and an empty value
// left out.
inline std::string Line(const CMacro& macro)
{
    std::string line = std::to_string(macro.GetObjectType()) + "/" + std::to_string(macro.GetCommand()) + "@" +
                       std::to_string(macro.GetIndex0());
    // Index 1 is written whenever index 2 is set, even as -1, so the places stay readable: 4, -1,
    // 7 gives "@4.-1.7". Index 0 is always there, so a request without indexes ends in "@-1".
    if (macro.GetIndex1() != -1 || macro.GetIndex2() != -1)
        line += "." + std::to_string(macro.GetIndex1());
    if (macro.GetIndex2() != -1)
        line += "." + std::to_string(macro.GetIndex2());
    const CArgument value = macro.GetValue();
    switch (value.GetKind()) {
    case ArgumentKind::String:
        line += " \"" + value.GetString() + "\"";
        break;
    case ArgumentKind::Bool:
        line += value.GetBool() ? " true" : " false";
        break;
    case ArgumentKind::Unsigned:
        line += " " + std::to_string(value.GetUnsigned());
        break;
    case ArgumentKind::Float: {
        char text[32];
        // %g drops trailing zeros, so 4.0 reads " 4f" and -2.0 reads " -2f". The f keeps a float
        // apart from an unsigned of the same value.
        std::snprintf(text, sizeof text, " %gf", static_cast<double>(value.GetFloat()));
        line += text;
        break;
    }
    case ArgumentKind::Point:
        line += " (" + std::to_string(value.GetPoint().GetX()) + "," + std::to_string(value.GetPoint().GetY()) + ")";
        break;
    case ArgumentKind::Image:
        // Just the size is written: two images of equal size but different pixels give the same
        // line.
        line += " image " + std::to_string(value.GetImage().GetWidth()) + "x" +
                std::to_string(value.GetImage().GetHeight());
        break;
    case ArgumentKind::Path:
        line += " path " + value.GetPath();
        break;
    default:
        break;
    }
    return line;
}

class CKeepingPart : public CEnginePart
{
public:
    CKeepingPart(CEnginePart* parent, std::vector<std::string>& kept, int32_t type)
        : CEnginePart(parent, type), m_kept(kept)
    {
    }
    void OnMacro(const CMacro& macro) override { m_kept.push_back(Line(macro)); }

private:
    // Belongs to the rig and is shared by its three parts, so the lines stand in the order the
    // requests were handled, whichever part got them.
    std::vector<std::string>& m_kept;
};

// The program's own clipboard, unpublished.
using CTestClipboard = CPrxClipboard;

inline CArgument Number(uint32_t number) { return CArgument::CArgumentOfUnsigned(number); }
inline CArgument Text(const std::string& text) { return CArgument::CArgumentOfString(text); }
inline CArgument Real(float number) { return CArgument::CArgumentOfFloat(number); }

inline CMacro Answer(int32_t type, int32_t command, std::vector<int32_t> indexes, const CArgument& value)
{
    CMacro macro = CMacro::InitTypeCommand(type, command);
    for (size_t i = 0; i < indexes.size(); ++i)
        macro.SetIndex(static_cast<int>(i), indexes[i]);
    macro.SetValue(value);
    return macro;
}

class MatrixPatternProxyRig
{
public:
    MatrixPatternProxyRig()
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot made;
                  if (slot == EPartSlot::Matrix)
                      made.part = new CKeepingPart(&owner, kept, EObjectType::Matrix);
                  else if (slot == EPartSlot::PatternManager)
                      made.part = new CKeepingPart(&owner, kept, EObjectType::PatternManager);
                  else if (slot == EPartSlot::SelectionLayer)
                      made.part = new CKeepingPart(&owner, kept, EObjectType::SelectionLayer);
                  else
                      return made;
                  // The destroy function captures this local pointer by value, because made itself
                  // ends with the call.
                  CEnginePart* part = made.part;
                  made.object = part;
                  made.destroy = [part] { delete part; };
                  return made;
              },
              false)
        , hub(&engine, ProxyFactory())
    {
    }

    void FromEngine(const CMacro& macro) { hub.Receive(BatchOf({macro})); }
    void FromEngine(int32_t type, int32_t command, std::vector<int32_t> indexes, const CArgument& value)
    {
        FromEngine(Answer(type, command, std::move(indexes), value));
    }

    std::vector<std::string> Posted()
    {
        // Requests are handled here, on the test's own thread. The exchange leaves the list empty,
        // so each call returns what came since the one before.
        engine.DrainInbox();
        return std::exchange(kept, {});
    }

    struct SStep
    {
        std::vector<std::string> forward;
        std::vector<std::string> undo;
        size_t steps = 0; // undo steps the operation recorded
    };

    // What the operation sent, and what undoing it sends.
    SStep Step(const std::function<void()>& operation)
    {
        // Throws away requests left from earlier, so forward holds the operation's own.
        Posted();
        const size_t before = hub.GetUndoCount();
        operation();
        SStep step;
        step.forward = Posted();
        step.steps = hub.GetUndoCount() - before;
        if (step.steps > 0) {
            // One undo is run however many steps were recorded; a test checks steps to know that
            // undo is complete. The redo puts the history back as the operation left it, and what
            // it sends is discarded.
            hub.Undo();
            step.undo = Posted();
            hub.Redo();
            Posted();
        }
        return step;
    }

    // Declared before the engine, so it is built before the parts that refer to it and destroyed
    // after them.
    std::vector<std::string> kept;
    TestEngine engine;
    TestHub hub;
};

} // namespace mxprxtest
