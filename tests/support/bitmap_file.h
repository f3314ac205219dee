// Bitmap files built byte by byte, for the picture readers' tests.
#pragma once

#include <cstdint>
#include <string>

namespace kvor::testing {

// Appends `v` as `bytes` little-endian bytes.
inline void le(std::string& s, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A bitmap file: file header, information header, `palette` colours, `data`.
inline std::string bitmap(int width, int height, int bits, int compression,
                          const std::string& palette, const std::string& data) {
    std::string s = "BM";
    const auto offset = static_cast<std::uint32_t>(14 + 40 + palette.size());
    le(s, offset + static_cast<std::uint32_t>(data.size()), 4);
    le(s, 0, 4);
    le(s, offset, 4);
    for (std::uint32_t v :
         {40u, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)})
        le(s, v, 4);
    le(s, 1, 2);
    le(s, static_cast<std::uint32_t>(bits), 2);
    for (std::uint32_t v :
         {static_cast<std::uint32_t>(compression), static_cast<std::uint32_t>(data.size()), 2835u,
          2835u, static_cast<std::uint32_t>(palette.size() / 4), 0u})
        le(s, v, 4);
    return s + palette + data;
}

// 2 x 2, 24 bits, rows bottom-up and padded to 4 bytes: bottom red green, top blue white.
// A colour 0xRRGGBB is stored as its bytes from the lowest: blue, green, red.
inline std::string plainBitmap() {
    std::string rows;
    for (std::uint32_t rgb : {0xFF0000u, 0x00FF00u}) le(rows, rgb, 3);
    rows += std::string(2, '\0');
    for (std::uint32_t rgb : {0x0000FFu, 0xFFFFFFu}) le(rows, rgb, 3);
    rows += std::string(2, '\0');
    return bitmap(2, 2, 24, 0, {}, rows);
}

// 4 x 1, 8 bits run-length encoded: two of colour 0 (0x123456), two of colour 1 (0xABCDEF).
inline std::string runLengthBitmap() {
    std::string palette;
    le(palette, 0x123456, 4);
    le(palette, 0xABCDEF, 4);
    return bitmap(4, 1, 8, 1, palette, std::string("\x02\x00\x02\x01\x00\x00\x00\x01", 8));
}

}  // namespace kvor::testing
