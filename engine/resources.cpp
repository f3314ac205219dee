/*
 * Turns Netpbm images embedded in the program into surfaces. A lookup by resource id or tile size
 * picks a byte array and its length, and decodeNetpbm reads the header and then the pixels through
 * a bounds-checked cursor. Plain and raw bitmaps (P1, P4) and plain and raw colour images (P3, P6)
 * are accepted. Neither lookup reports an error: an unknown key or an image that fails to decode
 * comes back as a default-constructed surface.
 */
#include "resources.h"

#include <cctype>
#include <cstddef>

// Each array travels with a separate size because sizeof cannot be applied to an array of unknown
// bound. The declarations stand outside the namespace so that they name global symbols, and extern
// is needed because a const object at namespace scope otherwise has internal linkage.
extern const unsigned char kvor_res_sheet925_pbm[];
extern const std::size_t kvor_res_sheet925_pbm_size;
extern const unsigned char kvor_res_sheet926_pbm[];
extern const std::size_t kvor_res_sheet926_pbm_size;
extern const unsigned char kvor_res_sheet927_pbm[];
extern const std::size_t kvor_res_sheet927_pbm_size;
extern const unsigned char kvor_res_sheet101_pbm[];
extern const std::size_t kvor_res_sheet101_pbm_size;
extern const unsigned char kvor_res_xor928_ppm[];
extern const std::size_t kvor_res_xor928_ppm_size;
extern const unsigned char kvor_res_tiles24_pbm[];
extern const std::size_t kvor_res_tiles24_pbm_size;
extern const unsigned char kvor_res_tiles30_pbm[];
extern const std::size_t kvor_res_tiles30_pbm_size;
extern const unsigned char kvor_res_tiles32_pbm[];
extern const std::size_t kvor_res_tiles32_pbm_size;
extern const unsigned char kvor_res_tiles36_pbm[];
extern const std::size_t kvor_res_tiles36_pbm_size;
extern const unsigned char kvor_res_tiles40_pbm[];
extern const std::size_t kvor_res_tiles40_pbm_size;
extern const unsigned char kvor_res_tiles48_pbm[];
extern const std::size_t kvor_res_tiles48_pbm_size;
extern const unsigned char kvor_res_tiles60_pbm[];
extern const std::size_t kvor_res_tiles60_pbm_size;
extern const unsigned char kvor_res_tiles64_pbm[];
extern const std::size_t kvor_res_tiles64_pbm_size;
extern const unsigned char kvor_res_tiles80_pbm[];
extern const std::size_t kvor_res_tiles80_pbm_size;

namespace kvor::engine {

namespace {

// A forward-only cursor over bytes it does not own. Each read checks the end first and returns
// false when the input runs out or does not fit. A failed read may already have moved the cursor,
// so the caller has to give up, not retry.
class Reader {
public:
    Reader(const unsigned char* d, std::size_t n) : d_(d), n_(n) {}

    // A comment stops at its newline, which the next pass then skips as ordinary white space.
    // Comments and blanks may therefore alternate in any number.
    void skipSpaceAndComments() {
        while (i_ < n_) {
            if (d_[i_] == '#') {
                while (i_ < n_ && d_[i_] != '\n') ++i_;
            } else if (std::isspace(d_[i_])) {
                ++i_;
            } else {
                break;
            }
        }
    }
    // The limit is tested after every digit, so a long run of digits is refused before x can
    // overflow: with max 255, "256" fails on its third digit. The output is written only on
    // success.
    bool number(int& v, int max) {
        skipSpaceAndComments();
        if (i_ >= n_ || !std::isdigit(d_[i_])) return false;
        long long x = 0;
        while (i_ < n_ && std::isdigit(d_[i_])) {
            x = x * 10 + (d_[i_++] - '0');
            if (x > max) return false;
        }
        v = static_cast<int>(x);
        return true;
    }
    // Takes a single digit, because plain bitmaps may run pixels together: "0110" is four pixels
    // here, where number() would read one value.
    bool bit(int& v) {
        skipSpaceAndComments();
        if (i_ >= n_ || (d_[i_] != '0' && d_[i_] != '1')) return false;
        v = d_[i_++] - '0';
        return true;
    }
    // Nothing is skipped, since in raw pixel data a byte equal to a space or '#' is a sample like
    // any other.
    bool byte(int& v) {
        if (i_ >= n_) return false;
        v = d_[i_++];
        return true;
    }
    // Exactly one separator is consumed before raw data; skipping more could swallow leading pixel
    // bytes that happen to look like white space.
    bool oneSpace() {
        if (i_ >= n_ || !std::isspace(d_[i_])) return false;
        ++i_;
        return true;
    }

private:
    const unsigned char* d_;
    std::size_t n_;
    std::size_t i_ = 0;
};

}  // namespace

// Decodes into a local surface and assigns the result only when every pixel has been read, so on
// failure the caller's surface is unchanged. Bytes after the last pixel are ignored.
bool decodeNetpbm(const unsigned char* data, std::size_t size, Surface& out) {
    if (size < 2 || data[0] != 'P') return false;
    const char kind = static_cast<char>(data[1]);
    if (kind != '1' && kind != '3' && kind != '4' && kind != '6') return false;
    Reader r(data + 2, size - 2);
    int w = 0, h = 0, maxval = 1;
    constexpr int kMaxSide = 4096;
    if (!r.number(w, kMaxSide) || !r.number(h, kMaxSide) || w == 0 || h == 0) return false;
    const bool colour = kind == '3' || kind == '6';
    // Bitmaps have no maximum value in their header, so it is read for colour images only.
    // Requiring 255 lets samples be used without scaling.
    if (colour && (!r.number(maxval, 255) || maxval != 255)) return false;
    const bool binary = kind == '4' || kind == '6';
    if (binary && !r.oneSpace()) return false;
    Surface s(w, h);
    for (int y = 0; y < h; ++y) {
        // Resetting the bit count on each row drops the padding of raw bitmaps, whose rows fill
        // whole bytes: a row 10 pixels wide takes two bytes, and the last 6 bits are discarded.
        int bits = 0, left = 0;
        for (int x = 0; x < w; ++x) {
            Rgb c;
            if (kind == '1') {
                int b;
                if (!r.bit(b)) return false;
                c = b ? kBlack : kWhite;
            } else if (kind == '4') {
                if (left == 0) {
                    if (!r.byte(bits)) return false;
                    left = 8;
                }
                // Decrementing before the shift takes the highest bit first: after a fresh byte
                // left becomes 7, so the leftmost pixel is bit 7.
                --left;
                c = (bits >> left) & 1 ? kBlack : kWhite;
            } else {
                int v[3];
                for (int& k : v)
                    if (binary ? !r.byte(k) : !r.number(k, 255)) return false;
                c = rgb(v[0], v[1], v[2]);
            }
            s.setPixel(x, y, c);
        }
    }
    out = std::move(s);
    return true;
}

Surface loadResource(int id) {
    const unsigned char* d = nullptr;
    std::size_t n = 0;
    switch (id) {
        case 925:
            d = kvor_res_sheet925_pbm;
            n = kvor_res_sheet925_pbm_size;
            break;
        case 926:
            d = kvor_res_sheet926_pbm;
            n = kvor_res_sheet926_pbm_size;
            break;
        case 927:
            d = kvor_res_sheet927_pbm;
            n = kvor_res_sheet927_pbm_size;
            break;
        case 101:
            d = kvor_res_sheet101_pbm;
            n = kvor_res_sheet101_pbm_size;
            break;
        case 928:
            d = kvor_res_xor928_ppm;
            n = kvor_res_xor928_ppm_size;
            break;
        default:
            return Surface();
    }
    Surface s;
    // The result can be ignored because a failed decode leaves s empty, the same answer an unknown
    // id gets.
    decodeNetpbm(d, n, s);
    return s;
}

// Only an exact tile size matches; no nearest sheet is chosen, so a size such as 25 gives an empty
// surface.
Surface loadDeviceSheet(int tileSize) {
    struct Embedded {
        int tileSize;
        const unsigned char* data;
        const std::size_t& size;
    };
    const Embedded embedded[] = {
        {24, kvor_res_tiles24_pbm, kvor_res_tiles24_pbm_size},
        {30, kvor_res_tiles30_pbm, kvor_res_tiles30_pbm_size},
        {32, kvor_res_tiles32_pbm, kvor_res_tiles32_pbm_size},
        {36, kvor_res_tiles36_pbm, kvor_res_tiles36_pbm_size},
        {40, kvor_res_tiles40_pbm, kvor_res_tiles40_pbm_size},
        {48, kvor_res_tiles48_pbm, kvor_res_tiles48_pbm_size},
        {60, kvor_res_tiles60_pbm, kvor_res_tiles60_pbm_size},
        {64, kvor_res_tiles64_pbm, kvor_res_tiles64_pbm_size},
        {80, kvor_res_tiles80_pbm, kvor_res_tiles80_pbm_size},
    };
    Surface s;
    for (const Embedded& e : embedded)
        if (e.tileSize == tileSize) decodeNetpbm(e.data, e.size, s);
    return s;
}

}  // namespace kvor::engine
