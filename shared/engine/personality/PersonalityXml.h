/*
 * Gives the code that reads the personality file one shared spelling for its XML names, plus the
 * log source used for skipped models. The manufacturer loader scans for kPersonalities as the
 * root, picks the manufacturer whose kLabel equals the wanted name, and skips a model that has no
 * kLabel. A changed string here changes which files can be read, since the text must equal the
 * name in the file. The constants are plain C strings, so compare them by content, not by pointer.
 */
#pragma once

// The element and attribute names of the personality file, one constant each.
namespace PersXml
{
// Elements.
inline constexpr const char* kPersonalities = "personalities";
inline constexpr const char* kManufacturer = "manufacturer";
inline constexpr const char* kModel = "model";
inline constexpr const char* kChangelogs = "changelogs";
inline constexpr const char* kChange = "change";
inline constexpr const char* kMode = "mode";
inline constexpr const char* kSub = "sub";
inline constexpr const char* kPart = "part";
inline constexpr const char* kSlot = "slot";
inline constexpr const char* kColour = "colour";
inline constexpr const char* kGobo = "gobo";
inline constexpr const char* kPrism = "prism";
inline constexpr const char* kRange = "range";

// Attributes.
inline constexpr const char* kLabel = "label";
inline constexpr const char* kRevision = "revision";
inline constexpr const char* kAlias = "alias";
inline constexpr const char* kClass = "class";
inline constexpr const char* kAnglePan = "angle_pan";
inline constexpr const char* kAngleTilt = "angle_tilt";
inline constexpr const char* kMatrixWidth = "matrix_width";
inline constexpr const char* kMatrixMapping = "matrix_mapping";
inline constexpr const char* kType = "type";
inline constexpr const char* kAttribute = "attribute";
inline constexpr const char* kTime = "time";
inline constexpr const char* kUsername = "username";
inline constexpr const char* kNotes = "notes";
inline constexpr const char* kDate = "date";
} // namespace PersXml

// The log source of the errors found while reading models and modes.
inline constexpr const char* kPersModelLogSource = "Model";
