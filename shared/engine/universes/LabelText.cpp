/*
 * Shortens a label by stepping from one character start to the next and cutting at the last one
 * within the byte limit.
 */
#include "engine/universes/LabelText.h"

#include "utils/text/Utf8Text.h"

std::string CutLabelText(const std::string& text)
{
    if (text.size() <= kLabelMaxBytes)
        return text;
    // The character that straddles the limit goes whole.
    std::size_t end = 0;
    for (std::size_t next = NextCharacterStart(text, 0); next <= kLabelMaxBytes && next > end;
         next = NextCharacterStart(text, next))
        end = next;
    return text.substr(0, end);
}
