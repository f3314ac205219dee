// The group file reader on arbitrary bytes. An accepted file written again by the group
// writer reads back the same (when its stem is one the field rules give back as it is), and
// every member number makes a name.
// max_len: 4096 (seven short lines; a stem is a file name of at most 255 bytes).
#include "app/files/group_file.h"
#include "tests/fuzz/import_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kvor::files;
    using kvor::fuzz::require;
    GroupFileResult r = parseGroupFile(kvor::fuzz::bytesOf(data, size));
    if (!r.ok()) return 0;
    const std::string& stem = r.group.stem;
    require(memberFileName(stem, r.group.currentNumber).size() >= stem.size() + 7);
    const bool plain =
        stem.find_first_of(",\"\r\n") == std::string::npos && (stem.empty() || stem.front() != ' ');
    if (plain) {
        GroupFileResult again = parseGroupFile(encodeGroupFile(r.group));
        require(again.ok() && again.group == r.group);
    }
    return 0;
}
