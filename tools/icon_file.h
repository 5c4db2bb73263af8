#pragma once
// A 16 x 16 icon file of one colour (32 bits per pixel, opaque), as an icon editor writes it,
// for the tools and tests that need local site icons.
#include <cstdint>
#include <string>

namespace wisket::tools {

inline std::string IconFileBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  auto u16 = [](std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
  };
  auto u32 = [&](std::string& s, unsigned v) {
    u16(s, v & 0xFFFF);
    u16(s, v >> 16);
  };
  std::string image;
  u32(image, 40), u32(image, 16), u32(image, 32), u16(image, 1), u16(image, 32);
  for (int i = 0; i < 6; ++i) u32(image, 0);
  for (int i = 0; i < 16 * 16; ++i)
    image +=
        {static_cast<char>(b), static_cast<char>(g), static_cast<char>(r), static_cast<char>(0xFF)};
  image += std::string(16 * 4, '\0');  // the AND mask: nothing cut out
  std::string file;
  u16(file, 0), u16(file, 1), u16(file, 1);
  file += {16, 16, 0, 0};
  u16(file, 1), u16(file, 32), u32(file, static_cast<unsigned>(image.size())), u32(file, 22);
  return file + image;
}

}  // namespace wisket::tools
