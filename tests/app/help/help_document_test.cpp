// The help document against the program: what it says can be opened is what the loading
// routine reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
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
    // Every three-character bold word of capitals and digits.
    for (std::size_t at = files.find("<b>"); at != std::string::npos;
         at = files.find("<b>", at + 1)) {
        const std::string word = files.substr(at + 3, 7);
        if (word.size() == 7 && word.compare(3, 4, "</b>") == 0 &&
            std::all_of(word.begin(), word.begin() + 3,
                        [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }))
            listed.insert(word.substr(0, 3));
    }

    // Every extension of the open dialogs and a few others; the routine answers Invalid,
    // without a wallpaper, for one it does not read.
    testing::TempDir dir;
    std::set<std::string> read;
    for (const char* ext : {"KVR", "PUZ", "KGR", "MAP", "DA2", "LAD", "DAT", "LGC", "TXT", "NON",
                            "XML", "BMP", "RLE", "MOU", "LGA", "WMF", "INI", "HLP"}) {
        const files::LoadResult r = files::readPuzzleFile(dir.file(std::string("none.") + ext));
        if (r.picture || r.error != files::LoadError::Invalid) read.insert(ext);
    }
    EXPECT_EQ(listed, read);
}

// What works now is never said to come in a later version or to stay grey: no sentence that
// says either names a command of play by hand or the comment button of clue entry.
TEST(HelpDocument, SaysNothingThatWorksComesLaterOrStaysGrey) {
    const std::string doc = helpDocument();
    ASSERT_FALSE(doc.empty());
    const std::string stop = "。";
    for (std::size_t start = 0; start < doc.size();) {
        std::size_t end = doc.find(stop, start);
        if (end == std::string::npos) end = doc.size();
        const std::string sentence = doc.substr(start, end - start);
        start = end + stop.size();
        if (sentence.find("のちの版") == std::string::npos &&
            sentence.find("灰色") == std::string::npos)
            continue;
        for (const char* working :
             {"手解き", "自分の手", "アンドゥ", "ストア", "ヒント", "ギブアップ", "ｺﾒﾝﾄ", "印刷"})
            EXPECT_EQ(sentence.find(working), std::string::npos) << working << " in: " << sentence;
    }
}

}  // namespace
}  // namespace kvor
