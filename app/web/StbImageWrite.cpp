// The PNG writer behind screenshots; the desktop gets it with Debian's libimgui.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
