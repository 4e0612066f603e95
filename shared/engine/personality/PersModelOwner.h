#pragma once
#include <cstdint>

class CEnginePart;
class CMacro;
class CPersModel;

// What a model needs of the manufacturer that owns it: the engine part its
// reports climb through, the first index of every address below it, its
// own place among the models, and the modified mark that a changed model
// passes up once. The manufacturer implements it.
class CPersModelOwner
{
public:
    virtual ~CPersModelOwner() = default;

    // The engine part that becomes the parent of the owner's models.
    virtual CEnginePart* GetModelParent() = 0;
    // Writes the owner's own position (index 0) into the macro.
    virtual void FillOwnerAddress(CMacro& macro) const = 0;
    // The model's position among the owner's models, -1 when absent.
    virtual int32_t IndexOfModel(const CPersModel* model) const = 0;
    // One of the owner's models became modified.
    virtual void SetModelModified() = 0;
};
