#pragma once
#include <string>

// What the value dialogs share beyond the small dialogs' look.
namespace value_dialog_look {

// A grid column title: translated and upper-cased (letters a to z also when
// no translation is installed).
std::string ColumnTitle(const std::string& text);

} // namespace value_dialog_look
