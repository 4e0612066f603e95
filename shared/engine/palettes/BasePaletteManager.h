#pragma once

// The base the palette manager shares with its mirror; it holds nothing.
class CBasePaletteManager
{
public:
    CBasePaletteManager() = default;
    CBasePaletteManager(const CBasePaletteManager&) = delete;
    CBasePaletteManager& operator=(const CBasePaletteManager&) = delete;

protected:
    ~CBasePaletteManager() = default;
};
