#pragma once
#include "engine/Macro.h"
#include "engine/vocabulary/Command.h"

#include <cstdint>

// The commands every selection answers, in one place. Each goes to the
// selection's own member, so that every selection names its items and
// reports its changes its own way:
//   ReplyCount(request)                   GetCount
//   ClearByCommand()                      Clear
//   Named(request, command)               the item of Add, Remove, Toggle and
//                                         Set, null when it names none
//   Add(item), Remove(item), Toggle(item) the per-item commands
//   SetByCommand(item)                    Set
//   SelectAllByCommand(request)           All
//   StepByCommand(request, next)          Next (true) and Previous (false)
//   ReplyIndex(request)                   ccGetIndex
// A selection names this struct its friend when those members are private.
struct SelectionCommands
{
    // False, doing nothing, for any other command.
    template <class Self>
    static bool Answer(Self& self, const CMacro& macro)
    {
        const int32_t command = macro.GetCommand();
        switch (command) {
        case ECommand::GetCount:
            self.ReplyCount(macro);
            return true;
        case ECommand::Clear:
            self.ClearByCommand();
            return true;
        case ECommand::Add:
            self.Add(self.Named(macro, command));
            return true;
        case ECommand::Remove:
            self.Remove(self.Named(macro, command));
            return true;
        case ECommand::Toggle:
            self.Toggle(self.Named(macro, command));
            return true;
        case ECommand::Set:
            self.SetByCommand(self.Named(macro, command));
            return true;
        case ECommand::All:
            self.SelectAllByCommand(macro);
            return true;
        case ECommand::Next:
        case ECommand::Previous:
            self.StepByCommand(macro, command == ECommand::Next);
            return true;
        case ECommand::ccGetIndex:
            self.ReplyIndex(macro);
            return true;
        default:
            return false;
        }
    }
};
