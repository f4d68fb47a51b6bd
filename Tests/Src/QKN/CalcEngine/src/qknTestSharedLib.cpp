// A tiny calc shared library for the loader's tests: one entry point, or,
// built with FV_TEST_WITHOUT_ENTRY, a different one only.
#ifndef FV_TEST_WITHOUT_ENTRY
extern "C" __attribute__((visibility("default"))) int fvTestGistEntry()
{
    return 42;
}
#else
extern "C" __attribute__((visibility("default"))) int fvTestGistOther()
{
    return 7;
}
#endif
