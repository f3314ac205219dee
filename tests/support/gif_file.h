// A GIF built byte by byte (Qt writes none), for the picture loader's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/bitmap_file.h"

namespace kvor::testing {

// A `width` x `height` GIF of a four-colour palette (0xRRGGBB each) and one index a pixel,
// row by row. The codes are sent with a clear code before every two pixels, so that they
// all stay three bits wide and no string table is needed.
inline std::string gifFile(int width, int height, const std::uint32_t (&palette)[4],
                           const std::vector<int>& indices) {
    std::string s = "GIF89a";
    le(s, static_cast<std::uint32_t>(width), 2);
    le(s, static_cast<std::uint32_t>(height), 2);
    s += static_cast<char>(0x81);  // a global colour table of 4 entries
    s += '\0';
    s += '\0';
    for (std::uint32_t c : palette) {
        s += static_cast<char>(c >> 16 & 0xFF);
        s += static_cast<char>(c >> 8 & 0xFF);
        s += static_cast<char>(c & 0xFF);
    }
    s += ',';
    le(s, 0, 2);
    le(s, 0, 2);
    le(s, static_cast<std::uint32_t>(width), 2);
    le(s, static_cast<std::uint32_t>(height), 2);
    s += '\0';
    s += '\2';  // the smallest code size: clear is 4, end 5
    std::string data;
    std::uint32_t bits = 0;
    int count = 0;
    const auto put = [&](int code) {
        bits |= static_cast<std::uint32_t>(code) << count;
        count += 3;
        while (count >= 8) {
            data += static_cast<char>(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    };
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i % 2 == 0) put(4);
        put(indices[i]);
    }
    put(5);
    if (count > 0) data += static_cast<char>(bits & 0xFF);
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::string block = data.substr(at, 255);
        s += static_cast<char>(block.size());
        s += block;
    }
    s += '\0';
    s += ';';
    return s;
}

}  // namespace kvor::testing
