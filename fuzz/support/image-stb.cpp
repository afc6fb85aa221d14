// The picture decoder's library built into the image target from the very headers the game
// builds against, so its code is instrumented too: the fuzzer is led by coverage inside the
// decoder and the sanitizers see its reads. These definitions take the place of the shared
// library's in the target.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
