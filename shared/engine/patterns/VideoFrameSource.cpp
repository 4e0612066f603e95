/*
 * Makes video sources through a decoder module loaded with dlopen at run time, so the program can
 * run without it. MakeFileSource asks FindDecoder for the module's factory function and falls back
 * to a CNoVideoSource, so callers get an object rather than null.
 */
#include "engine/patterns/VideoFrameSource.h"

#include "utils/log/LogMessage.h"

#include <dlfcn.h>

namespace {

// Opens nothing: the decoder module could not be loaded.
class CNoVideoSource final : public CVideoFrameSource
{
public:
    bool Open(const std::string&) override { return false; }
    bool IsOpen() const override { return false; }
    void Release() override {}
    void Read(cv::Mat&) override {}
    double Get(int) const override { return 0.0; }
    bool Set(int, double) override { return false; }
};

using MakeSource = CVideoFrameSource* (*)();

// Loaded once, on the first movie, and kept until the program ends.
MakeSource FindDecoder()
{
    // The static keeps a failure too: a missing module is logged once and not looked for again.
    static const MakeSource maker = []() -> MakeSource {
        // RTLD_NOW makes unresolved symbols fail here instead of during playback, and RTLD_LOCAL
        // keeps the module's symbols from resolving those of libraries loaded later.
        void* module = dlopen(CVideoFrameSource::kDecoderModule, RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            const char* error = dlerror();
            LogMessage("Video", std::string("Could not load the movie decoder: ") + (error ? error : "unknown error"), 1);
            return nullptr;
        }
        auto made = reinterpret_cast<MakeSource>(dlsym(module, CVideoFrameSource::kDecoderEntry));
        if (made == nullptr)
            LogMessage("Video", std::string("The movie decoder ") + CVideoFrameSource::kDecoderModule + " has no " +
                                    CVideoFrameSource::kDecoderEntry, 1);
        return made;
    }();
    return maker;
}

} // namespace

std::unique_ptr<CVideoFrameSource> CVideoFrameSource::MakeFileSource()
{
    if (MakeSource maker = FindDecoder())
        if (CVideoFrameSource* source = maker())
            return std::unique_ptr<CVideoFrameSource>(source);
    return std::make_unique<CNoVideoSource>();
}
