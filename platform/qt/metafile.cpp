#include "platform/qt/metafile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include <libwmf/api.h>
#include <libwmf/gd.h>

namespace kvor::platform {

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr int kPlaceableBytes = 22;
constexpr int kHeaderBytes = 18;
constexpr double kDotsPerInch = 96;
constexpr double kPointsPerInch = 72;  // libwmf's frame unit

std::uint32_t le(std::string_view b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

std::int16_t signed16(std::string_view b, std::size_t at) {
    return static_cast<std::int16_t>(le(b, at, 2));
}

bool plainHeader(std::string_view b, std::size_t at) {
    if (b.size() < at + kHeaderBytes) return false;
    const std::uint32_t type = le(b, at, 2), words = le(b, at + 2, 2), version = le(b, at + 4, 2);
    return (type == 1 || type == 2) && words == 9 && (version == 0x100 || version == 0x300);
}

// The library's state for one metafile, released however the reading ends.
class Player {
public:
    Player() {
        wmfAPI_Options options{};
        options.function = wmf_gd_function;
        // Quiet: a damaged record ends the drawing without a word on the terminal.
        const unsigned long flags =
            WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
        if (wmf_api_create(&api_, flags, &options) != wmf_E_None) {
            if (api_) wmf_api_destroy(api_);
            api_ = nullptr;
        }
    }
    ~Player() {
        if (!api_) return;
        if (open_) wmf_mem_close(api_);
        wmf_api_destroy(api_);
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    wmfAPI* api() const { return api_; }
    bool open(std::string& bytes) {
        open_ = wmf_mem_open(api_, reinterpret_cast<unsigned char*>(bytes.data()),
                             static_cast<long>(bytes.size())) == wmf_E_None;
        return open_;
    }

private:
    wmfAPI* api_ = nullptr;
    bool open_ = false;
};

}  // namespace

bool looksLikeMetafile(std::string_view bytes) {
    if (bytes.size() >= 4 && le(bytes, 0, 4) == kPlaceableKey)
        return plainHeader(bytes, kPlaceableBytes);
    return plainHeader(bytes, 0);
}

PictureResult readMetafile(std::string_view input) {
    PictureResult result;
    result.problem = PictureProblem::NotAPicture;
    if (!looksLikeMetafile(input)) return result;
    Player player;
    if (!player.api()) return result;
    std::string bytes(input);  // the library reads through a pointer it does not keep const
    if (!player.open(bytes)) return result;
    wmfAPI* api = player.api();
    wmfD_Rect frame{};
    if (wmf_scan(api, 0, &frame) != wmf_E_None) return result;

    // A placeable header names the picture's frame in units of an inch of its own; without
    // one the frame is what the records draw.
    double widthInches = (frame.BR.x - frame.TL.x) / kPointsPerInch;
    double heightInches = (frame.BR.y - frame.TL.y) / kPointsPerInch;
    if (le(input, 0, 4) == kPlaceableKey) {
        const int left = signed16(input, 6), top = signed16(input, 8);
        const int right = signed16(input, 10), bottom = signed16(input, 12);
        const int unitsPerInch = static_cast<int>(le(input, 14, 2));
        if (unitsPerInch <= 0 || right <= left || bottom <= top) return result;
        widthInches = static_cast<double>(right - left) / unitsPerInch;
        heightInches = static_cast<double>(bottom - top) / unitsPerInch;
        frame.TL.x = static_cast<float>(left * kPointsPerInch / unitsPerInch);
        frame.TL.y = static_cast<float>(top * kPointsPerInch / unitsPerInch);
        frame.BR.x = static_cast<float>(right * kPointsPerInch / unitsPerInch);
        frame.BR.y = static_cast<float>(bottom * kPointsPerInch / unitsPerInch);
    }
    if (!(widthInches > 0) || !(heightInches > 0)) return result;
    // The size is settled before the library allocates its raster.
    double dpi = kDotsPerInch;
    const double largest = std::max(widthInches, heightInches) * dpi;
    if (largest > kMaxMetafileSide) dpi *= kMaxMetafileSide / largest;
    const double width = std::round(widthInches * dpi), height = std::round(heightInches * dpi);
    if (width < 1 || height < 1 || width > kMaxMetafileSide || height > kMaxMetafileSide)
        return result;

    wmf_gd_t* device = WMF_GD_GetData(api);
    device->type = wmf_gd_image;
    device->width = static_cast<unsigned>(width);
    device->height = static_cast<unsigned>(height);
    device->bbox = frame;
    if (wmf_play(api, 0, &frame) != wmf_E_None || !device->gd_image) return result;
    const int* pixels = wmf_gd_image_pixels(device->gd_image);
    if (!pixels) return result;

    const int w = static_cast<int>(device->width), h = static_cast<int>(device->height);
    Surface picture(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.setPixel(
                x, y, static_cast<Rgb>(pixels[static_cast<std::size_t>(y) * w + x]) & 0xFFFFFFu);
    result.picture = std::move(picture);
    result.problem = PictureProblem::None;
    return result;
}

}  // namespace kvor::platform
