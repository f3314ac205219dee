/*
 * Reads and writes group files, which tie numbered puzzle files together by a shared stem, and
 * opens the group's current puzzle. readGroupFile() parses the file, then builds the member's path
 * from the group file's own folder, the stem and the current number, and loads that puzzle. The
 * stem may hold no folder separator, which keeps members beside their group file. parseGroupFile()
 * and encodeGroupFile() must agree on the order of the fields, as the values are found by
 * position.
 */
#include "app/files/group_file.h"

#include <filesystem>
#include <system_error>

#include "app/files/field_reader.h"
#include "app/files/file_support.h"
#include "platform/text/cp932.h"
#include "platform/text/file_io.h"

namespace kvor::files {

namespace {

const char* const kGroupHeader = "KVOR GROUP HEADER";

// Changes ASCII letters only; the bytes of other UTF-8 characters lie outside a to z and stay as
// they are.
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Why `stem` is not a plain name in the group's folder; empty when it is one.
std::string stemProblem(const std::string& stem) {
    if (stem.empty()) return "問題ファイルの名前がありません";
    const std::string quoted = "問題ファイルの名前" + reason::quoted(stem);
    if (stem == "." || stem == "..") return quoted + "はフォルダーを指しています";
    if (stem.find_first_of("/\\") != std::string::npos)
        return quoted + "にフォルダーの区切りがあります";
    for (char c : stem)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return "問題ファイルの名前に制御文字があります";
    return {};
}

}  // namespace

std::string PuzzleGroup::folder() const {
    // The slash is kept, so a file name can be appended directly: "a/b.x" gives "a/". A path
    // without one gives an empty folder.
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

GroupFileResult parseGroupFile(std::string_view bytes) {
    GroupFileResult result;
    auto text = text::cp932ToUtf8(bytes);
    if (!text) return {LoadError::ReadError, {}, reason::undecodable(bytes)};
    FieldReader in(*text);
    auto header = in.text();
    if (!header || *header != kGroupHeader) {
        return {LoadError::BadHeader, {}, reason::header(kGroupHeader)};
    }
    // The first text() takes the label line, whose wording is not compared, the second the value.
    // After a failed read the later ones are skipped, so `in` still holds the failure to report.
    auto stem = in.text() ? in.text() : std::nullopt;
    auto current = stem && in.text() ? in.number() : std::nullopt;
    auto highest = current && in.text() ? in.number() : std::nullopt;
    // Empty if any read before it failed, so this one test covers all six fields.
    if (!highest) return {LoadError::ReadError, {}, reason::field(in)};
    if (std::string problem = stemProblem(*stem); !problem.empty()) {
        return {LoadError::Invalid, {}, problem};
    }
    result.group.stem = *stem;
    result.group.currentNumber = *current;
    result.group.highestNumber = *highest;
    return result;
}

std::string encodeGroupFile(const PuzzleGroup& group) {
    return *text::encodeLines(
        {kGroupHeader, "[File Name]", textItem(group.stem), "[Current Number]",
         numberItem(group.currentNumber), "[Max Number]", numberItem(group.highestNumber)},
        text::Unmappable::Question);  // substitution never fails
}

SaveError saveGroupFile(const PuzzleGroup& group) {
    return saveErrorFor(text::saveFile(group.path, encodeGroupFile(group)).error);
}

std::string memberFileName(const std::string& stem, std::int64_t number) {
    // Negated as unsigned, since the lowest 64-bit value has no positive counterpart. The digits
    // are padded to three: 7 ends in "007.KVR", -5 in "-005.KVR", and 1234 stays whole.
    const auto magnitude = static_cast<std::uint64_t>(number);
    std::string digits = std::to_string(number < 0 ? 0 - magnitude : magnitude);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return stem + (number < 0 ? "-" : "") + digits + ".KVR";
}

// Looks the name up regardless of ASCII case, an exact match winning at once. If nothing matches
// it returns the plain name, and the read that follows reports the missing file.
std::string memberPath(const PuzzleGroup& group, std::int64_t number) {
    const std::string folder = group.folder();
    const std::string name = memberFileName(group.stem, number);
    const std::string wanted = upper(name);
    std::string found;
    std::error_code ec;
    const std::filesystem::path dir = folder.empty() ? "." : folder;
    // The error code overloads make an unreadable folder end the search instead of throwing.
    for (auto it = std::filesystem::directory_iterator(dir, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (entry == name) return folder + entry;
        // Of several names that differ only in case, the same one every time.
        if (upper(entry) == wanted && (found.empty() || entry < found)) found = entry;
    }
    return folder + (found.empty() ? name : found);
}

LoadResult readGroupFile(const std::string& path) {
    PuzzleGroup group;
    LoadResult read = readWith(path, [&](std::string_view bytes) {
        GroupFileResult parsed = parseGroupFile(bytes);
        group = parsed.group;
        group.path = path;
        return failed(parsed.error, parsed.reason);  // None: go on to the member
    });
    // Past this point `group` was filled by a successful parse; after a failure it must not be
    // used to find a member.
    if (read.error != LoadError::None) return read;
    LoadResult member = readWith(memberPath(group, group.currentNumber), parseKvr);
    if (member.ok()) member.group = group;
    return member;
}

}  // namespace kvor::files
