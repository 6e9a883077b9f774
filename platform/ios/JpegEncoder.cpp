/*
 * Compresses an image to JPEG bytes in memory, feeding libjpeg one row at a time. Errors inside
 * the library jump back into Encode, which then cleans up and answers none.
 */
#include "ios/JpegEncoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace ios {
namespace {

struct ErrorManager {
  // Must stay the first member: libjpeg hands back a pointer to base, and onError casts it to the
  // whole struct.
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// libjpeg's default handler exits the process; a failed encode is an answer here instead.
void onError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }

}  // namespace

std::optional<std::string> JpegEncoder::Encode(const Image& image, double quality) {
  if (image.width() <= 0 || image.height() <= 0 || !image.pixels()) return std::nullopt;
  jpeg_compress_struct info{};
  ErrorManager errors{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = onError;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Built before setjmp, so a jump back does not skip its construction or destructor.
  std::vector<JSAMPLE> row(static_cast<size_t>(image.width()) * 3);
  // Has to be set before the first libjpeg call that can fail, since onError jumps here; setjmp
  // returns 0 on the direct pass and 1 after an error.
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return std::nullopt;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(image.width());
  info.image_height = static_cast<JDIMENSION>(image.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  // Rounds to the nearest percent, then clamps to 1 to 100: 0.5 gives 50, 0.0 gives 1 and 1.2
  // gives 100.
  const int percent = static_cast<int>(quality * 100 + 0.5);
  jpeg_set_quality(&info, percent < 1 ? 1 : (percent > 100 ? 100 : percent), TRUE);
  jpeg_start_compress(&info, TRUE);
  // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
  while (info.next_scanline < info.image_height) {
    const uint8_t* source = image.At(0, static_cast<int>(info.next_scanline));
    for (int x = 0; x < image.width(); ++x) {
      row[x * 3] = source[x * 4];
      row[x * 3 + 1] = source[x * 4 + 1];
      row[x * 3 + 2] = source[x * 4 + 2];
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  // The bytes are copied out before the free below, as jpeg_mem_dest leaves its buffer for the
  // caller to release.
  std::string bytes(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return bytes;
}

}  // namespace ios
