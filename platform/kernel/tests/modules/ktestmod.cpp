// A module the kernel tests load by name; each variant answers its number.
extern "C" int ktestVariant() { return KTEST_VARIANT; }
