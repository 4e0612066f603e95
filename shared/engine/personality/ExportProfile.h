#pragma once
#include <array>
#include <cstdint>
#include <string>

class CPersModel;
class CPersSub;
class TiXmlElement;

// The channel profile of a model in the export file "user.personality": one
// code byte per DMX channel offset 0..31 (0x80 none, 0x00 end of profile),
// written as hexadecimal text.
using ExportProfile = std::array<uint8_t, 32>;

// True when the model has own sub-fixtures, or has modes and every mode has
// sub-fixtures; such models are not exported.
bool IsMultiCell(const CPersModel& model);

// Fills a "model" element of the export file: label, class and the profile
// of the model or of each of its modes without sub-fixtures.
void WriteExportProfile(CPersModel& model, TiXmlElement* element);

// Writes the codes of one model or mode into the profile.
void BuildExportProfile(CPersSub& object, ExportProfile& profile);

// "%02X" of each byte up to the first 0x00, at most 32 bytes.
std::string ProfileToHex(const ExportProfile& profile);
