#include "platform/qt/metafile.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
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

// What the library may hold at once for one metafile: its records name the sizes of what it
// allocates (the largest record, an embedded bitmap's pixels), so a few hostile bytes could
// ask for gigabytes. A request past this fails, and the library gives up on the file.
constexpr std::size_t kLibraryBudget = std::size_t{256} << 20;

// The library's allocations, each with its size in front, counted against the budget.
class Budget {
public:
    static void* allocate(void* self, std::size_t size) {
        return static_cast<Budget*>(self)->resize(nullptr, size);
    }
    static void* reallocate(void* self, void* block, std::size_t size) {
        return static_cast<Budget*>(self)->resize(block, size);
    }
    static void release(void* self, void* block) {
        if (!block) return;
        Header* h = static_cast<Header*>(block) - 1;
        static_cast<Budget*>(self)->used_ -= h->size;
        std::free(h);
    }

private:
    struct alignas(std::max_align_t) Header {
        std::size_t size;
    };
    void* resize(void* block, std::size_t size) {
        Header* old = block ? static_cast<Header*>(block) - 1 : nullptr;
        const std::size_t before = old ? old->size : 0;
        if (size > kLibraryBudget || used_ - before + size > kLibraryBudget) return nullptr;
        auto* h = static_cast<Header*>(std::realloc(old, sizeof(Header) + size));
        if (!h) return nullptr;
        h->size = size;
        used_ = used_ - before + size;
        return h + 1;
    }
    std::size_t used_ = 0;
};

// The library's state for one metafile, released however the reading ends.
class Player {
public:
    Player() {
        wmfAPI_Options options{};
        options.function = wmf_gd_function;
        options.context = &budget_;
        options.malloc = &Budget::allocate;
        options.realloc = &Budget::reallocate;
        options.free = &Budget::release;
        // Quiet: a damaged record ends the drawing without a word on the terminal.
        const unsigned long flags = WMF_OPT_ALLOC | WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL |
                                    WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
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
    Budget budget_;  // outlives the library's state, which it frees last
    wmfAPI* api_ = nullptr;
    bool open_ = false;
};

}  // namespace

bool looksLikeMetafile(std::string_view bytes) {
    if (bytes.size() >= 4 && le(bytes, 0, 4) == kPlaceableKey)
        return plainHeader(bytes, kPlaceableBytes);
    return plainHeader(bytes, 0);
}

MetafileRaster drawMetafile(std::string_view input) {
    MetafileRaster result;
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
    if (!(device->flags & WMF_GD_SUPPORTS_PNG)) return result;
    device->type = wmf_gd_png;
    device->flags |= WMF_GD_OUTPUT_MEMORY | WMF_GD_OWN_BUFFER;
    device->sink.context = &result.png;
    device->sink.function = [](void* context, char* buffer, int length) {
        if (length > 0) static_cast<std::string*>(context)->append(buffer, length);
        return length;
    };
    device->width = static_cast<unsigned>(width);
    device->height = static_cast<unsigned>(height);
    device->bbox = frame;
    if (wmf_play(api, 0, &frame) != wmf_E_None || result.png.empty()) {
        result.png.clear();
        return result;
    }
    result.width = static_cast<int>(width);
    result.height = static_cast<int>(height);
    result.problem = PictureProblem::None;
    return result;
}

}  // namespace kvor::platform
