// The rasteriser's code built into the text tests themselves. The program uses the system's
// libstb.so, which the sanitizer tree cannot instrument; definitions in the test program take
// precedence over the shared library's, so here the address sanitizer sees every read the
// rasteriser makes of a (damaged) font and the font tests catch one past the font's bytes.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
