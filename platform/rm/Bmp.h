#pragma once
// Device-independent bitmaps: uncompressed 1, 4, 8, 24 and 32 bits per pixel,
// bottom-up or top-down, with or without the file header. Decoding touches no
// GUI state, so it may run on any thread.
#include <QImage>
#include <cstddef>
#include <string>

namespace rm {

// An RGB32 image, or a null image (with a reason) when the bytes are no
// bitmap this decoder reads.
QImage DecodeBmp(const unsigned char* data, std::size_t size, std::string* error = nullptr);
// The path is system text (CP932).
QImage LoadBmpFile(const std::string& path, std::string* error = nullptr);

}  // namespace rm
