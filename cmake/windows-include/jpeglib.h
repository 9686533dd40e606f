/* Put ahead of libjpeg's own jpeglib.h in the Windows build. On Windows libjpeg's jconfig.h leaves the "boolean"
   type to the Windows headers (an unsigned char, the type the library was built with), so it is declared in no
   namespace that JUCE includes the header into; JUCE's loader names it inside its namespace. */
#include_next <jpeglib.h>

#ifdef __cplusplus
typedef ::boolean boolean;
#endif
