// qlcsaver --render-container FILE [--size WxH] [--proportional] [--speed PCT]
//          [--frames N] [--interval MS] [--seed S] --out DIR
// Animates an image container without a screen and writes the engine's
// frames as DIR/frame-00000.png, frame-00001.png, ... The engine runs on a
// simulated clock that moves by the interval before every frame, so the
// motion is that of a real run at that frame rate. With --seed every
// reseeding of the shared generator takes that seed, and a render is
// reproducible.
#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "animation/AnimationEngine.h"
#include "animation/sprites/ImageSprite.h"
#include "app/tools/ToolArguments.h"
#include "package/container/Container.h"
#include "package/container/ContainerReader.h"
#include "platform/core/cpu/Ticks.h"
#include "platform/core/text/Log.h"
#include "platform/core/text/Text.h"
#include "platform/gfx/pictures/Picture.h"

namespace qlc {

namespace {

int Usage()
{
    PrintError("Usage: qlcsaver --render-container FILE [--size WxH] [--proportional] [--speed PCT]\n"
               "                [--frames N] [--interval MS] [--seed S] --out DIR\n");
    return 2;
}

} // namespace

int RunRenderContainerTool(const std::vector<std::string>& args)
{
    std::string file, outDir;
    int width = 0, height = 0;
    bool proportional = false;
    long long speed = 100, frames = 30, interval = 33, seed = 0;
    bool haveSeed = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--render-container" && hasValue) {
            file = args[++i];
        } else if (a == "--out" && hasValue) {
            outDir = args[++i];
        } else if (a == "--size" && hasValue) {
            if (!ParseSize(args[++i], width, height)) {
                PrintError("qlcsaver: --size wants WxH, each 1 to %d\n", MaxPictureDimension);
                return Usage();
            }
        } else if (a == "--proportional") {
            proportional = true;
        } else if (a == "--speed" && hasValue) {
            if (!ParseInt(args[++i], 1, 100000, speed)) {
                PrintError("qlcsaver: --speed wants a percentage from 1 to 100000\n");
                return Usage();
            }
        } else if (a == "--frames" && hasValue) {
            if (!ParseInt(args[++i], 1, 100000, frames)) {
                PrintError("qlcsaver: --frames wants a count from 1 to 100000\n");
                return Usage();
            }
        } else if (a == "--interval" && hasValue) {
            if (!ParseInt(args[++i], 0, 3600000, interval)) {
                PrintError("qlcsaver: --interval wants milliseconds from 0 to 3600000\n");
                return Usage();
            }
        } else if (a == "--seed" && hasValue) {
            if (!ParseInt(args[++i], 0, 0xFFFFFFFFll, seed)) {
                PrintError("qlcsaver: --seed wants a number from 0 to 4294967295\n");
                return Usage();
            }
            haveSeed = true;
        } else {
            PrintError("qlcsaver: unexpected argument %s\n", a.c_str());
            return Usage();
        }
    }
    if (file.empty() || outDir.empty())
        return Usage();
    if (proportional && width == 0)
        PrintError("qlcsaver: --proportional has no effect without --size\n");

    TProject project;
    if (!project.LoadFromFile(file)) {
        // Tell why: the reader names the fault.
        try {
            TFileLoader loader;
            loader.LoadFromFile(file);
            PrintError("qlcsaver: %s: the container does not load\n", file.c_str());
        } catch (const std::exception& e) {
            PrintError("qlcsaver: %s: %s\n", file.c_str(), e.what());
        }
        return 1;
    }

    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        PrintError("qlcsaver: cannot create %s: %s\n", outDir.c_str(), ec.message().c_str());
        return 1;
    }

    project.SetSpeedPercent(static_cast<int32_t>(speed));
    if (width > 0)
        FitProjectToSize(proportional, project, width, height);

    const uint32_t seedValue = haveSeed ? static_cast<uint32_t>(seed) : SystemClock::Instance().SeedValue();
    ManualClock clock(0, seedValue);
    TAnimEngine engine(clock);
    try {
        engine.SetProject(project);
        // Sprites beside the container are found there; they move with the render's clock.
        TAnimObjects& sprites = engine.GetSprites();
        RepairSpritePaths(sprites, ExtractFilePath(file));
        SetSpritesDriven(sprites, true);
        engine.SetWeather(false);
        engine.Start();
        engine.SetWeather(project.Weather.Kind > 0);
        for (int n = 0; n < frames; ++n) {
            clock.Advance(static_cast<uint32_t>(interval));
            AdvanceSprites(sprites, static_cast<uint32_t>(interval));
            engine.Step();
            SavePng(engine.GetOutput(), (std::filesystem::path(outDir) / FrameName(n)).string());
        }
    } catch (const std::exception& e) {
        PrintError("qlcsaver: %s\n", e.what());
        return 1;
    }
    PrintOutput("%lld frames of %dx%d written to %s\n", frames, engine.GetOutput().Width(),
        engine.GetOutput().Height(), outDir.c_str());
    return 0;
}

} // namespace qlc
