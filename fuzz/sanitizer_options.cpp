// AddressSanitizer's settings for every fuzz target, compiled in so that a
// run by hand has them too. A quarantine of 16 MB rather than 256: freed
// memory is used again while its pages are still mapped, instead of fresh
// pages faulted in for almost every input (the picture readers ran three
// times slower). A use after free is still caught within the last 16 MB
// freed, many inputs' worth.
extern "C" const char *__asan_default_options() { return "quarantine_size_mb=16"; }
