// The peer engine's 2D frame, as a yardstick for ours: a separate program,
// built only when the peer's development package is installed and never
// linked into the engine. Two kinds of frame:
//
//   --demo   the demo's frame: N balls moving and bouncing, drawn from one
//            small texture in one batch; the demo's statistics lines, a
//            "Hallo Welt" and an FPS line; a panel of 4 controls (two
//            choices, a slider, a check box) at the demo's places.
//   --atlas  1000 walking units of the default unit's sizes (a 32 x 48 body
//            and a 24 x 8 shadow each): 2000 sprites from one atlas of walk
//            frames, each unit showing its own frame, in one batch a frame.
//
// It draws --frames frames at 1024 x 768 in a window of its own and prints
// one line: "frames=F seconds=S cpu_seconds=C", the wall and processor time
// of the frames after a warm-up of 20. Usage:
//   bench_peer2d --demo --balls 500 --frames 500 --texture media/Boid.png
//   bench_peer2d --atlas --frames 500
#include <irrlicht.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace irr;

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kWarmUp = 20;

struct Options
{
    bool atlas = false;
    int balls = 500;
    int frames = 500;
    std::string texture;
};

void Usage(std::FILE* to)
{
    std::fprintf(to, "usage: bench_peer2d (--demo [--balls N] --texture FILE | --atlas) [--frames N]\n"
                     "  --demo      balls, text lines and a panel of 4 controls (the demo's frame)\n"
                     "  --atlas     2000 sprites from one atlas in one batch\n"
                     "  --balls N   balls of the demo frame (default 500)\n"
                     "  --frames N  frames timed after 20 warm-up frames (default 500)\n"
                     "  --texture   the ball picture (a PNG)\n"
                     "Prints frames=F seconds=S cpu_seconds=C.\n");
}

bool Parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help")
        {
            Usage(stdout);
            std::exit(0);
        }
        else if (arg == "--demo")
            options.atlas = false;
        else if (arg == "--atlas")
            options.atlas = true;
        else if (arg == "--balls" && hasValue)
            options.balls = std::atoi(argv[++i]);
        else if (arg == "--frames" && hasValue)
            options.frames = std::atoi(argv[++i]);
        else if (arg == "--texture" && hasValue)
            options.texture = argv[++i];
        else
            return false;
    }
    return options.balls >= 0 && options.frames > 0 && (options.atlas || !options.texture.empty());
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

struct Ball
{
    float x, y, dx, dy;
};

// The demo's frame: moving balls in one batch, 9 text lines, 4 controls.
class DemoFrame
{
public:
    DemoFrame(IrrlichtDevice& device, const Options& options) : m_Device(device)
    {
        video::IVideoDriver* driver = device.getVideoDriver();
        m_Texture = driver->getTexture(options.texture.c_str());
        m_Font = device.getGUIEnvironment()->getBuiltInFont();
        unsigned seed = 12345u;
        const auto next = [&seed]
        {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        for (int i = 0; i < options.balls; ++i)
            m_Balls.push_back(Ball{next() * (kWidth - 12), 60.0f + next() * (kHeight - 72), next() * 4 - 2,
                                   next() * 4 - 2});
        gui::IGUIEnvironment* gui = device.getGUIEnvironment();
        gui->addCheckBox(false, core::rect<s32>(10, 10, 210, 30), nullptr, -1, L" brute force");
        gui->addCheckBox(true, core::rect<s32>(10, 30, 210, 50), nullptr, -1, L" recursive dimensional clustering");
        gui->addScrollBar(true, core::rect<s32>(400, 10, 600, 30))->setPos(50);
        gui->addCheckBox(true, core::rect<s32>(700, 10, 1000, 30), nullptr, -1, L"B\u00E4lle sichtbar");
        m_Positions.reallocate(m_Balls.size());
        m_Sources.reallocate(m_Balls.size());
    }

    bool Ready() const { return m_Texture != nullptr && m_Font != nullptr; }

    void Draw(int frame)
    {
        video::IVideoDriver* driver = m_Device.getVideoDriver();
        driver->beginScene(true, true, video::SColor(255, 217, 217, 217));
        m_Positions.set_used(0);
        m_Sources.set_used(0);
        const core::rect<s32> source(0, 0, 12, 12);
        for (Ball& ball : m_Balls)
        {
            ball.x += ball.dx;
            ball.y += ball.dy;
            if (ball.x < 0 || ball.x > kWidth - 12)
                ball.dx = -ball.dx;
            if (ball.y < 60 || ball.y > kHeight - 12)
                ball.dy = -ball.dy;
            m_Positions.push_back(core::position2d<s32>(static_cast<s32>(ball.x), static_cast<s32>(ball.y)));
            m_Sources.push_back(source);
        }
        driver->draw2DImageBatch(m_Texture, m_Positions, m_Sources, nullptr, video::SColor(255, 255, 255, 255),
                                 true);
        // The demo's statistics: 7 lines, then "Hallo Welt" and the FPS.
        const video::SColor black(255, 0, 0, 0), white(255, 255, 255, 255);
        wchar_t line[128];
        for (int i = 0; i < 7; ++i)
        {
            std::swprintf(line, 128, L"Kollisionen: %d  Tests: %d  Zeit: %.2f ms", frame % 97 + i, frame * 3 + i,
                          0.01 * i);
            m_Font->draw(line, core::rect<s32>(10, 60 + 20 * i, 600, 80 + 20 * i), black);
        }
        m_Font->draw(L"Hallo Welt", core::rect<s32>(100, 100, 300, 120), white);
        std::swprintf(line, 128, L"FPS:%0.2f", static_cast<double>(driver->getFPS()));
        m_Font->draw(line, core::rect<s32>(650, 100, 850, 120), white);
        m_Device.getGUIEnvironment()->drawAll();
        driver->endScene();
    }

private:
    IrrlichtDevice& m_Device;
    video::ITexture* m_Texture = nullptr;
    gui::IGUIFont* m_Font = nullptr;
    std::vector<Ball> m_Balls;
    core::array<core::position2d<s32>> m_Positions;
    core::array<core::rect<s32>> m_Sources;
};

// 1000 walking units as the engine's default unit draws them: a 32 x 48
// body (8 headings of 4 walk frames) and a 24 x 8 shadow under it, 2000
// sprites from one 256 x 256 atlas in one batch.
class AtlasFrame
{
public:
    explicit AtlasFrame(IrrlichtDevice& device) : m_Device(device)
    {
        video::IVideoDriver* driver = device.getVideoDriver();
        video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(kAtlas, kAtlas));
        auto* pixels = static_cast<u32*>(image->lock());
        for (u32 i = 0; i < kAtlas * kAtlas; ++i)
        {
            const u32 x = i % kAtlas;
            // Each body frame has transparent margins, as the unit's do.
            const bool clear = x % kBodyW < 6 || x % kBodyW >= kBodyW - 6;
            pixels[i] = (clear ? 0x00000000u : 0xFF000000u) | (i * 2654435761u >> 8);
        }
        image->unlock();
        m_Texture = driver->addTexture("atlas", image);
        image->drop();
        for (int i = 0; i < kUnits; ++i)
            m_Places.push_back(core::position2d<s32>(20 + (i * 37) % (kWidth - 40 - kBodyW),
                                                     30 + (i * 53) % (kHeight - 60 - kBodyH)));
        m_Positions.reallocate(2 * kUnits);
        m_Sources.reallocate(2 * kUnits);
    }

    bool Ready() const { return m_Texture != nullptr; }

    void Draw(int frame)
    {
        video::IVideoDriver* driver = m_Device.getVideoDriver();
        driver->beginScene(true, true, video::SColor(255, 64, 112, 80));
        m_Positions.set_used(0);
        m_Sources.set_used(0);
        for (int i = 0; i < kUnits; ++i)
        {
            const core::position2d<s32> at = m_Places[static_cast<std::size_t>(i)] + core::position2d<s32>(frame % 7, 0);
            m_Positions.push_back(at + core::position2d<s32>(4, kBodyH - 4));
            m_Sources.push_back(core::rect<s32>(0, kShadowY, kShadowW, kShadowY + kShadowH));
            const int cell = (i + frame / 8) % kBodyFrames;
            const s32 u = (cell % 8) * kBodyW, v = (cell / 8) * kBodyH;
            m_Positions.push_back(at);
            m_Sources.push_back(core::rect<s32>(u, v, u + kBodyW, v + kBodyH));
        }
        driver->draw2DImageBatch(m_Texture, m_Positions, m_Sources, nullptr, video::SColor(255, 255, 255, 255),
                                 true);
        driver->endScene();
    }

private:
    static constexpr u32 kAtlas = 256;
    static constexpr int kBodyW = 32, kBodyH = 48, kBodyFrames = 32;
    static constexpr int kShadowW = 24, kShadowH = 8, kShadowY = 4 * kBodyH;
    static constexpr int kUnits = 1000;
    IrrlichtDevice& m_Device;
    video::ITexture* m_Texture = nullptr;
    std::vector<core::position2d<s32>> m_Places;
    core::array<core::position2d<s32>> m_Positions;
    core::array<core::rect<s32>> m_Sources;
};

template <typename Frame> int Run(IrrlichtDevice& device, Frame& frame, int frames)
{
    if (!frame.Ready())
    {
        std::fprintf(stderr, "bench_peer2d: the frame's pictures could not be made\n");
        return 1;
    }
    for (int i = 0; i < kWarmUp && device.run(); ++i)
        frame.Draw(i);
    const double cpuStart = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    int drawn = 0;
    while (drawn < frames && device.run())
        frame.Draw(kWarmUp + drawn++);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("frames=%d seconds=%.6f cpu_seconds=%.6f\n", drawn, seconds, CpuSeconds() - cpuStart);
    return drawn == frames ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!Parse(argc, argv, options))
    {
        Usage(stderr);
        return 2;
    }
    SIrrlichtCreationParameters parameters;
    parameters.DriverType = video::EDT_OPENGL;
    parameters.WindowSize = core::dimension2d<u32>(kWidth, kHeight);
    parameters.Bits = 32;
    parameters.Vsync = false;
    parameters.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(parameters);
    if (device == nullptr)
    {
        std::fprintf(stderr, "bench_peer2d: the peer engine could not open its OpenGL window\n");
        return 1;
    }
    int result = 0;
    if (options.atlas)
    {
        AtlasFrame frame(*device);
        result = Run(*device, frame, options.frames);
    }
    else
    {
        DemoFrame frame(*device, options);
        result = Run(*device, frame, options.frames);
    }
    device->drop();
    return result;
}
