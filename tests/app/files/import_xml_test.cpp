#include "app/files/import_xml.h"

#include <gtest/gtest.h>

#include "tests/app/files/files_test_support.h"

namespace kvor::files {
namespace {

// The message expected when a document uses colours beyond white and black; its title differs from
// the one for invalid data.
const FileMessage kColour{"カラーロジックは未サポートです。", "サポート予定なし",
                          platform::Icon::Exclamation};

// 3 x 2: rows 1 1 / (empty), columns 1 / 0 / 1.
const ClueTables kSmall{{{1, 1}, {0, 0}}, {{1}, {0}, {1}}};

struct XmlFixture {
    std::string prolog =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE puzzleset SYSTEM \"http://example.invalid/puzzles.dtd\">\n";
    std::string colours =
        "<color name=\"white\" char=\".\">fff</color><color name=\"black\" char=\"X\">000</color>";
    // Hexadecimal 72AC equals decimal 29356, so both references must give the same character. XML
    // predefines amp but not copy, which is why the latter stays unexpanded.
    std::string title = "<title>ねこ &amp; &#x72AC; &#29356; &copy;</title>";
    // The line breaks and indentation around the name must be gone when it is added to the title.
    std::string author = "<author>\n  山田\n</author>";
    // One count names its colour and the other relies on defaultcolor. The self-closed line is an
    // empty row, which reads as zeros in both slots.
    std::string rows =
        "<clues type=\"rows\"><line><count>1</count><count color=\"black\">1</count></line>"
        "<line/></clues>";
    // Three spellings of column content: a number with blanks around it, an empty element with
    // separate tags, and a CDATA section.
    std::string columns =
        "<clues type=\"columns\"><line><count> 1 </count></line><line></line>"
        "<line><count><![CDATA[1]]></count></line></clues>";
    // Columns come before rows, so the reader must go by the type attribute and not by order. The
    // second puzzle has only one empty row; reading it instead of the first would change the
    // tables.
    std::string bytes() const {
        return prolog + "<puzzleset><source>x</source>\n<!-- a comment -->\n" +
               "<puzzle type=\"grid\" defaultcolor=\"black\">" + colours + title + author +
               "<description>d</description>" + columns + rows +
               "<solution type=\"goal\"><image>|X.X|...|</image></solution></puzzle>\n" +
               "<puzzle><clues type=\"rows\"><line/></clues></puzzle></puzzleset>\n";
    }
};

TEST(XmlFile, ReadsTheFirstPuzzleOfAnExport) {
    for (const char* end : {"\n", "\r\n"}) {
        std::string bytes = XmlFixture{}.bytes();
        // Stepping by two passes the inserted CR and the LF now behind it. A step of one would
        // find the same LF again and never end.
        for (std::size_t at = 0; (at = bytes.find('\n', at)) != std::string::npos; at += 2)
            if (*end == '\r') bytes.replace(at, 1, end);
        LoadResult r = parseXml(bytes);
        ASSERT_TRUE(r.ok()) << r.reason;
        EXPECT_TRUE(r.puzzle.consistent());
        EXPECT_EQ(clueTables(r.puzzle), kSmall);
        // Entities and character references expanded, an unknown entity left as it stands,
        // the author added, line breaks of the texts as blanks.
        EXPECT_EQ(r.puzzle.titleComment, "ねこ & 犬 犬 &copy;（作：山田）");
        // The solution image in the document must not count as a loaded board.
        EXPECT_FALSE(r.puzzle.boardLoaded);
    }
    // Without prolog, colours or author; a byte-order mark; Latin-1 and Shift_JIS declared.
    XmlFixture bare;
    bare.prolog = "\xEF\xBB\xBF";
    bare.colours = bare.author = "";
    bare.title = "<title>t</title>";
    EXPECT_EQ(clueTables(parseXml(bare.bytes()).puzzle), kSmall);
    XmlFixture latin1 = bare;
    latin1.prolog = "<?xml version='1.0' encoding='ISO-8859-1'?>";
    // The lone byte E9 is not valid UTF-8, so the expected text appears only if the declared
    // encoding is used. Everything else in this fixture is ASCII.
    latin1.title = "<title>Caf\xE9</title>";
    EXPECT_EQ(parseXml(latin1.bytes()).puzzle.titleComment, "Café");
    XmlFixture sjis = bare;
    sjis.prolog = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>";
    sjis.title = cp932("<title>題名</title>");
    EXPECT_EQ(parseXml(sjis.bytes()).puzzle.titleComment, "題名");
}

TEST(XmlFile, RefusesColoursEntitiesAndWhatIsNoPuzzle) {
    std::string deep = "<puzzle>";
    for (int i = 0; i < 70; ++i) deep += "<a>";
    std::string many = "<line>";
    for (int i = 0; i < 31; ++i) many += "<count>1</count>";
    many += "</line>";
    std::string tall;
    for (int i = 0; i < 181; ++i) tall += "<line><count>1</count></line>";
    struct Case {
        const char* what;
        std::function<void(XmlFixture&)> change;
        LoadError error;
        std::string reason;
    } cases[] = {
        {"a third colour", [](XmlFixture& f) { f.colours += "<color name=\"red\">f00</color>"; },
         LoadError::Colour, "白と黒のほかにも色を使っています"},
        {"a count of another colour",
         [](XmlFixture& f) { f.rows.replace(f.rows.find("black"), 5, "red"); }, LoadError::Colour,
         "横 1 番目に色「red」の要素があります"},
        {"entities declared in the DOCTYPE (an XML bomb)",
         [](XmlFixture& f) {
             f.prolog =
                 "<!DOCTYPE puzzleset [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>";
             f.title = "<title>&b;&b;&b;</title>";
         },
         LoadError::Invalid, "XML の DOCTYPE に宣言があります（実体の宣言は読みません）"},
        {"an external entity declared",
         [](XmlFixture& f) {
             f.prolog = "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>";
         },
         LoadError::Invalid, "XML の DOCTYPE に宣言があります（実体の宣言は読みません）"},
        {"an entity declared outside a DOCTYPE",
         [](XmlFixture& f) { f.prolog = "<!ENTITY a \"x\">"; }, LoadError::ReadError,
         "XML として読めません（1 行目：読めない宣言があります）"},
        {"181 rows", [&](XmlFixture& f) { f.rows = "<clues type=\"rows\">" + tall + "</clues>"; },
         LoadError::Invalid, "高さ 181 が範囲外です（1〜180）"},
        {"31 counts in a column",
         [&](XmlFixture& f) { f.columns = "<clues type=\"columns\">" + many + "</clues>"; },
         LoadError::Invalid, "縦の要素数 31 が範囲外です（1〜30）"},
        {"no columns", [](XmlFixture& f) { f.columns.clear(); }, LoadError::ReadError,
         "<clues type=\"columns\"> がありません"},
        {"a count that is no number",
         [](XmlFixture& f) { f.rows.replace(f.rows.find(">1<"), 3, ">x<"); }, LoadError::ReadError,
         "横 1 番目の要素「x」が 0〜180 の数ではありません"},
        {"tags that do not match", [](XmlFixture& f) { f.title = "<title>t</titel>"; },
         LoadError::ReadError,
         "XML として読めません（5 行目：終了タグ </titel> が開始タグに合いません）"},
        {"an attribute twice, named where it comes again",
         [](XmlFixture& f) { f.title = "<title lang=\"ja\" x=\"\"\n lang='en'>t</title>"; },
         LoadError::ReadError, "XML として読めません（6 行目：属性「lang」が二つあります）"},
        {"too deep", [&](XmlFixture& f) { f.prolog = deep; }, LoadError::ReadError,
         "XML として読めません（1 行目：要素の入れ子が深すぎます）"},
        {"UTF-16", [](XmlFixture& f) { f.prolog = "\xFF\xFE<\0"; }, LoadError::ReadError,
         "UTF-16 の XML は読めません"},
        {"another encoding",
         [](XmlFixture& f) { f.prolog = "<?xml version=\"1.0\" encoding=\"EBCDIC\"?>"; },
         LoadError::ReadError, "文字コード「ebcdic」の XML は読めません"},
    };
    for (const auto& c : cases) {
        XmlFixture f;
        c.change(f);
        LoadResult r = parseXml(f.bytes());
        EXPECT_EQ(r.error, c.error) << c.what;
        EXPECT_EQ(r.reason, c.reason) << c.what;
    }
    // A document cut anywhere is refused, and no puzzle at all.
    const std::string full = XmlFixture{}.bytes();
    for (std::size_t n = 0; n + 1 < full.size(); n += 7)
        EXPECT_FALSE(parseXml(full.substr(0, n)).ok()) << n;
    EXPECT_EQ(parseXml("<puzzleset/>").reason, "<puzzle> 要素がありません");

    XmlFixture bomb;
    bomb.prolog = "<!DOCTYPE puzzleset [<!ENTITY a \"a\">]>";
    expectRefused(bomb.bytes(), kInvalid, "p.xml");
    XmlFixture colour;
    colour.colours += "<color name=\"red\">f00</color>";
    expectRefused(colour.bytes(), kColour, "p.XML");
}

}  // namespace
}  // namespace kvor::files
