// Whole-file reading with a size limit, and saving that never destroys the previous file.
//
// Saving writes a temporary file in the target's folder, flushes it to the disk and renames
// it over the target. On any failure the temporary file is removed and the target is left
// byte for byte as it was; the caller learns the reason as an errno value.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kvor::text {

struct FileResult {
    bool ok = false;
    int error = 0;  // errno value when not ok; EFBIG when the file is over the limit
};

// Reads the whole file into `bytes`. Files larger than `maxBytes` are not read.
FileResult readFile(const std::string& path, std::string& bytes,
                    std::size_t maxBytes = 16u << 20);

// Replaces (or creates) the file at `path` with `bytes`. A target that exists but may not
// be written to is refused (EACCES) rather than replaced, as a read-only file must stay.
// A replaced file keeps its permission bits; a new one gets 0666 less the umask.
FileResult saveFile(const std::string& path, std::string_view bytes);

}  // namespace kvor::text
