// A stand-in device library for the loader tests, built once per behaviour
// and copied under the file name of every device library, so each copy is a
// library of its own with its own exports:
//   FIXTURE_PRESENT      creation fills an empty slot (2, or E_FAIL for the
//                        unit manager, when it is filled); release empties it
//   FIXTURE_NOEXPORT     no exports at all
//   FIXTURE_FAILING      creation writes the slot, then answers E_FAIL
//   FIXTURE_RETURNSTWO   creation fills the slot and answers 2; release fails
//                        with E_FAIL and leaves the slot as it is
//   FIXTURE_STORESNULL   creation stores null and answers 0, as a library
//                        that cannot allocate its device does
// Every call is told to the test program through ZetLoaderFixtureCall, which
// the program exports.
#include <cstdint>

#if !defined(FIXTURE_NOEXPORT)

namespace
{

constexpr std::int32_t kFail = static_cast<std::int32_t>(0x80004005u);

// What the slots receive: a distinct address per library copy.
[[maybe_unused]] char g_device;

} // namespace

extern "C" __attribute__((weak)) void ZetLoaderFixtureCall(const char* exportName, void* module, void** slot);

namespace
{

void Tell(const char* exportName, void* module, void** slot)
{
    if (ZetLoaderFixtureCall != nullptr)
        ZetLoaderFixtureCall(exportName, module, slot);
}

std::int32_t Create(const char* name, void* module, void** slot, std::int32_t filledAnswer)
{
    Tell(name, module, slot);
#if defined(FIXTURE_PRESENT)
    if (*slot != nullptr)
        return filledAnswer;
    *slot = &g_device;
    return 0;
#elif defined(FIXTURE_FAILING)
    (void)filledAnswer;
    *slot = &g_device;
    return kFail;
#elif defined(FIXTURE_RETURNSTWO)
    (void)filledAnswer;
    *slot = &g_device;
    return 2;
#elif defined(FIXTURE_STORESNULL)
    (void)filledAnswer;
    *slot = nullptr;
    return 0;
#else
#error "no fixture behaviour chosen"
#endif
}

std::int32_t Release(const char* name, void** slot, std::int32_t emptyAnswer)
{
    Tell(name, nullptr, slot);
#if defined(FIXTURE_RETURNSTWO)
    (void)emptyAnswer;
    return kFail;
#else
    if (*slot == nullptr)
        return emptyAnswer;
    *slot = nullptr;
    return 0;
#endif
}

} // namespace

#define FIXTURE_EXPORTS(Device, answer)                                                                      \
    extern "C" __attribute__((visibility("default"))) std::int32_t Create##Device(void* module, void** slot) \
    {                                                                                                        \
        return Create("Create" #Device, module, slot, answer);                                               \
    }                                                                                                        \
    extern "C" __attribute__((visibility("default"))) std::int32_t Release##Device(void** slot)              \
    {                                                                                                        \
        return Release("Release" #Device, slot, answer);                                                     \
    }

FIXTURE_EXPORTS(GFXDevice, 2)
FIXTURE_EXPORTS(GENDevice, 2)
FIXTURE_EXPORTS(DIDevice, 2)
FIXTURE_EXPORTS(AudioDevice, 2)
FIXTURE_EXPORTS(PhysicsDevice, 2)
FIXTURE_EXPORTS(AIDevice, 2)
FIXTURE_EXPORTS(NetworkDevice, 2)
FIXTURE_EXPORTS(KXDevice, kFail)

#endif
