// A small library for the loader tests: one export, as device libraries have.
extern "C" __attribute__((visibility("default"))) int ZetTestModuleAnswer()
{
    return 42;
}
