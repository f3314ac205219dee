// The metafile reader on arbitrary bytes: a refusal, or a drawing within the size limit.
// max_len: 8192 (records repeat; a longer file only replays more of them).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/qt/metafile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kvor::platform;
    const MetafileRaster r =
        drawMetafile(std::string_view(reinterpret_cast<const char*>(data), size));
    if (r.problem == PictureProblem::None) {
        if (r.png.empty() || r.width < 1 || r.height < 1 || r.width > kMaxMetafileSide ||
            r.height > kMaxMetafileSide)
            std::abort();
    } else if (!r.png.empty()) {
        std::abort();
    }
    return 0;
}
