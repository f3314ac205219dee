// Metafiles built record by record, for the picture loader's tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "tests/support/bitmap_file.h"

namespace kvor::testing {

// One record: its size in 16-bit words, its function, its parameters.
inline void metaRecord(std::string& s, std::uint16_t function,
                       std::initializer_list<std::uint16_t> params) {
    le(s, static_cast<std::uint32_t>(3 + params.size()), 4);
    le(s, function, 2);
    for (std::uint16_t p : params) le(s, p, 2);
}

// A metafile whose frame is `width` x `height` units (the placeable header's, `unitsPerInch`
// an inch; without it, no frame but what is drawn), showing a rectangle from (left, top) to
// (right, bottom) filled and outlined in black on white.
inline std::string rectangleMetafile(int width, int height, int left, int top, int right,
                                     int bottom, bool placeable = true, int unitsPerInch = 96) {
    std::string records;
    metaRecord(records, 0x020B, {0, 0});  // window origin
    metaRecord(
        records, 0x020C,
        {static_cast<std::uint16_t>(height), static_cast<std::uint16_t>(width)});  // window extent
    metaRecord(records, 0x02FC, {0, 0, 0, 0});  // a solid black brush
    metaRecord(records, 0x012D, {0});           // selected
    metaRecord(records, 0x041B,
               {static_cast<std::uint16_t>(bottom), static_cast<std::uint16_t>(right),
                static_cast<std::uint16_t>(top), static_cast<std::uint16_t>(left)});
    metaRecord(records, 0x0000, {});  // end
    std::string header;
    for (std::uint32_t v : {1u, 9u, 0x300u}) le(header, v, 2);  // disk file, 9 words, version 3
    le(header, static_cast<std::uint32_t>((18 + records.size()) / 2), 4);
    le(header, 1, 2);  // objects
    le(header, 7, 4);  // largest record
    le(header, 0, 2);
    if (!placeable) return header + records;
    std::string key;
    le(key, 0x9AC6CDD7u, 4);
    le(key, 0, 2);
    for (int v : {0, 0, width, height, unitsPerInch}) le(key, static_cast<std::uint32_t>(v), 2);
    le(key, 0, 4);
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < key.size(); i += 2)
        sum ^= static_cast<std::uint16_t>(static_cast<unsigned char>(key[i]) |
                                          static_cast<unsigned char>(key[i + 1]) << 8);
    le(key, sum, 2);
    return key + header + records;
}

}  // namespace kvor::testing
