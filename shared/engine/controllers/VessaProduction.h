#pragma once
#include "engine/controllers/VessaMessage.h"

#include <cstdint>
#include <string>
#include <vector>

// The pieces the model drivers share for the factory's production test.
namespace vessaproduction {

constexpr std::uint32_t kSetOem = 8;
constexpr std::uint32_t kSetLabel = 18;
constexpr std::uint32_t kShowControlAddTemplate = 73;
constexpr std::uint32_t kFactoryDefaults = 21;

// The OEM variant the running edition gives a controller under test: 0, 1
// or 2 in the three factory editions, -1 in every other edition.
std::int32_t VariantOfEdition(std::int32_t edition);
// SetOem with the variant as four bytes.
CVessaMessage SetOem(std::int32_t variant);
// The show-control template every production test ends with.
CVessaMessage Template();
// A production test's requests: in a factory edition (variant 0 to 2) SetOem
// with the variant and SetLabel with the label, then in every edition the
// template.
std::vector<CVessaMessage> Requests(std::int32_t variant, const std::string& label);
// The single request that returns a controller to its own defaults.
CVessaMessage FactoryDefaults();

} // namespace vessaproduction
