// The peer engine's terrain program, the yardstick of bench_terrain_peer:
// Irrlicht's terrain scene node over the same 8-bit height map terrainview
// shows (4096 x 4096 samples, the last row and column repeated to make the
// 4097 x 4097 map the node wants), scaled as the default terrain is (2 world
// units per sample, 1.2 per height step), two textures, no lighting, seen
// through the same camera (45 degree field of view, near 4, far 16000).
//
//   peerterrain MAP.bmp TEXTURE0 TEXTURE1 EYE_X,Y,Z LOOK_X,Y,Z FRAMES [WIDTH HEIGHT]
//
// Prints one line: frames, frames per second from the end of the first
// frame, triangles per frame, processor time of all threads per frame.
// Needs an X display (Irrlicht's OpenGL device has no headless form).
#include <irrlicht.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <vector>

namespace
{

bool ParseVector(const char* text, irr::core::vector3df& out)
{
    char end = 0;
    return std::sscanf(text, "%f,%f,%f%c", &out.X, &out.Y, &out.Z, &end) == 3;
}

void Put32(std::vector<char>& out, std::size_t at, std::uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        out[at + k] = static_cast<char>(value >> (8 * k) & 0xFF);
}

// Reads an 8-bit bitmap (bottom-up, the height map's form) and writes a
// 24-bit grey bitmap one sample wider and higher, rows stored top row last
// so the node reads map row z as its z.
bool WidenedMap(const char* file, std::vector<char>& bmp)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    const auto get32 = [&](std::size_t at)
    {
        return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                          bytes[at + 3] << 24);
    };
    const std::uint32_t offset = get32(10);
    const auto width = static_cast<int>(get32(18));
    const auto height = static_cast<int>(get32(22));
    const int bits = bytes[28] | bytes[29] << 8;
    const std::size_t rowBytes = (static_cast<std::size_t>(width) + 3) / 4 * 4;
    if (bits != 8 || width <= 0 || height <= 0 || offset + rowBytes * height > bytes.size())
        return false;
    const int side = width + 1;
    const std::size_t outRow = (static_cast<std::size_t>(side) * 3 + 3) / 4 * 4;
    bmp.assign(54 + outRow * side, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    Put32(bmp, 2, static_cast<std::uint32_t>(bmp.size()));
    Put32(bmp, 10, 54);
    Put32(bmp, 14, 40);
    Put32(bmp, 18, static_cast<std::uint32_t>(side));
    Put32(bmp, 22, static_cast<std::uint32_t>(side));
    bmp[26] = 1;
    bmp[28] = 24;
    for (int z = 0; z < side; ++z)
    {
        const int sourceRow = z < height ? z : height - 1;
        const std::size_t stored = static_cast<std::size_t>(side - 1 - z);
        for (int x = 0; x < side; ++x)
        {
            const unsigned char h = bytes[offset + rowBytes * sourceRow + (x < width ? x : width - 1)];
            char* pixel = &bmp[54 + outRow * stored + 3 * static_cast<std::size_t>(x)];
            pixel[0] = pixel[1] = pixel[2] = static_cast<char>(h);
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 7)
    {
        std::fprintf(stderr,
                     "peerterrain MAP.bmp TEXTURE0 TEXTURE1 EYE_X,Y,Z LOOK_X,Y,Z FRAMES [WIDTH HEIGHT]\n");
        return 2;
    }
    irr::core::vector3df eye;
    irr::core::vector3df look;
    const int frames = std::atoi(argv[6]);
    const unsigned width = argc > 8 ? static_cast<unsigned>(std::atoi(argv[7])) : 1024u;
    const unsigned height = argc > 8 ? static_cast<unsigned>(std::atoi(argv[8])) : 768u;
    if (!ParseVector(argv[4], eye) || !ParseVector(argv[5], look) || frames < 2 || width == 0 || height == 0)
    {
        std::fprintf(stderr, "peerterrain: bad arguments\n");
        return 2;
    }
    std::vector<char> map;
    if (!WidenedMap(argv[1], map))
    {
        std::fprintf(stderr, "peerterrain: %s is no 8-bit bitmap\n", argv[1]);
        return 1;
    }

    irr::IrrlichtDevice* device =
        irr::createDevice(irr::video::EDT_OPENGL, irr::core::dimension2d<irr::u32>(width, height), 24, false,
                          false, false, nullptr);
    if (device == nullptr)
    {
        std::fprintf(stderr, "peerterrain: no OpenGL device\n");
        return 1;
    }
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    irr::scene::ISceneManager* scene = device->getSceneManager();
    irr::io::IReadFile* mapFile = device->getFileSystem()->createMemoryReadFile(
        map.data(), static_cast<irr::s32>(map.size()), "map.bmp");
    irr::scene::ITerrainSceneNode* terrain =
        scene->addTerrainSceneNode(mapFile, nullptr, -1, irr::core::vector3df(0, 0, 0),
                                   irr::core::vector3df(0, 0, 0), irr::core::vector3df(2.0f, 1.2f, 2.0f),
                                   irr::video::SColor(255, 255, 255, 255), 5, irr::scene::ETPS_17, 0);
    mapFile->drop();
    std::vector<char>().swap(map);
    if (terrain == nullptr)
    {
        std::fprintf(stderr, "peerterrain: the terrain node was not made\n");
        device->drop();
        return 1;
    }
    terrain->setMaterialFlag(irr::video::EMF_LIGHTING, false);
    terrain->setMaterialTexture(0, driver->getTexture(argv[2]));
    terrain->setMaterialTexture(1, driver->getTexture(argv[3]));
    terrain->setMaterialType(irr::video::EMT_DETAIL_MAP);
    terrain->scaleTexture(1.0f, 16.0f);

    irr::scene::ICameraSceneNode* camera = scene->addCameraSceneNode(nullptr, eye, look);
    camera->setFOV(irr::core::PI / 4.0f);
    camera->setAspectRatio(static_cast<float>(width) / static_cast<float>(height));
    camera->setNearValue(4.0f);
    camera->setFarValue(16000.0f);

    long long triangles = 0;
    int drawn = 0;
    std::chrono::steady_clock::time_point firstEnd;
    std::clock_t firstClock = 0;
    double seconds = 0.0;
    double cpuSeconds = 0.0;
    while (drawn < frames && device->run())
    {
        driver->beginScene(true, true, irr::video::SColor(255, 115, 153, 204));
        scene->drawAll();
        driver->endScene();
        ++drawn;
        triangles += driver->getPrimitiveCountDrawn();
        const auto now = std::chrono::steady_clock::now();
        const std::clock_t clock = std::clock();
        if (drawn == 1)
        {
            firstEnd = now;
            firstClock = clock;
        }
        seconds = std::chrono::duration<double>(now - firstEnd).count();
        cpuSeconds = static_cast<double>(clock - firstClock) / CLOCKS_PER_SEC;
    }
    device->drop();
    if (drawn < 2 || seconds <= 0.0)
        return 1;
    std::printf(
        "peerterrain: %d frames, %.2f fps, %lld triangles per frame, %.1f ms processor time per frame\n",
        drawn, (drawn - 1) / seconds, triangles / drawn, 1000.0 * cpuSeconds / (drawn - 1));
    return 0;
}
