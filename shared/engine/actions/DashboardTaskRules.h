#pragma once
#include <cstdint>

class CArgument;
class CEngine;
struct CActionLinks;

// What the dashboard tasks share: how a press state and a level are read
// from a task's first argument or from the event's value.
namespace DashboardTaskRules
{
// The functions the dashboard tasks tell apart beyond Set, Toggle,
// Control and Inverted Control.
constexpr std::int32_t kDecrement = 11;
constexpr std::int32_t kIncrement = 12;
constexpr std::int32_t kReset = 17;

// The engine the task reaches its dashboard through; null without links
// or while the engine closes.
CEngine* EngineOf(const CActionLinks* links);

// A value as a press: a "Bool" that is true or a "Float" above 0.5; an
// "Unsigned" that is not 0 as well when unsignedPresses is set; any other
// kind is released.
bool PressOf(const CArgument& value, bool unsignedPresses);

// The button rule: under Toggle the negation of the present state, under
// Set the truth of argument 1, under every other function the value read
// by PressOf.
bool ButtonState(std::int32_t function, const CArgument& argument1, const CArgument& value, bool present,
                 bool unsignedPresses);

// A level as the dashboards take it: anything that is not a finite number
// counts as 0.
float FiniteLevel(double level);

// A value as a level by its kind: a "Float" itself, an "Unsigned" n as
// n / 255, a "String" its text read as a number in the C locale (0 when it
// reads as none), a "Bool" 1 or 0, any other kind 0.
double LevelOfValue(const CArgument& value);
} // namespace DashboardTaskRules
