// The help document against the program: what it says can be opened is what the loading
// routine reads.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "app/files/puzzle_file.h"
#include "tests/support/scripted.h"
#include "tests/support/temp_dir.h"

namespace kvor {
namespace {

std::string helpDocument() {
    std::ifstream in(KVOR_SOURCE_DIR "/app/help/kvor.html", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The body of the section whose heading holds <a name="name">, up to the next heading.
std::string section(const std::string& doc, const std::string& name) {
    const std::size_t start = doc.find("<a name=\"" + name + "\">");
    if (start == std::string::npos) return {};
    return doc.substr(start, doc.find("<h2>", start) - start);
}

TEST(HelpDocument, ListsExactlyTheFileTypesTheProgramOpens) {
    testing::Scripted platform;  // picture files go to its wallpaper, not the desktop's
    const std::string files = section(helpDocument(), "files");
    ASSERT_FALSE(files.empty());
    std::set<std::string> listed;
    const std::regex bold("<b>([A-Z0-9]{3})</b>");
    for (auto it = std::sregex_iterator(files.begin(), files.end(), bold);
         it != std::sregex_iterator(); ++it)
        listed.insert((*it)[1]);

    // Every extension of the open dialogs and a few others; the routine answers Invalid,
    // without a wallpaper, for one it does not read.
    testing::TempDir dir;
    std::set<std::string> read;
    for (const char* ext : {"KVR", "PUZ", "KGR", "MAP", "DA2", "LAD", "DAT", "LGC", "TXT", "BMP",
                            "RLE", "MOU", "LGA", "WMF", "INI", "HLP"}) {
        const files::LoadResult r = files::readPuzzleFile(dir.file(std::string("none.") + ext));
        if (r.picture || r.error != files::LoadError::Invalid) read.insert(ext);
    }
    EXPECT_EQ(listed, read);
}

}  // namespace
}  // namespace kvor
