// The uninstaller's fixed texts: the window, the hints of its status line and its messages.
#pragma once

namespace kvordel {

inline constexpr char kCaption[] = "「ヌボラ」 32Bit版 ｱﾝｲﾝｽﾄｰﾙﾏﾈｰｼﾞｬ";
inline constexpr char kIntroLine1[] = "「ヌボラ」 32Bit版の削除を行います。";
inline constexpr char kIntroLine2[] = "削除するファイルは以下のファイルとレジストリ情報です。";
inline constexpr char kRunButton[] = "削除実行(&E)";
inline constexpr char kCancelButton[] = "ｷｬﾝｾﾙ(&C)";

inline constexpr char kWindowHint[] = " コマンドボタンを押してください";
inline constexpr char kRunHint[] = " 削除を開始します";
inline constexpr char kCancelHint[] = " 削除をｷｬﾝｾﾙします";

// The four files the window lists, from the top, with the role its hint shows. The labels
// are written as the window has always shown them, the help file's without a leading blank.
struct ListedFile {
    const char* name;   // in the program's folder
    const char* label;  // the window's text
    const char* role;   // the status line's hint
};
inline constexpr ListedFile kListedFiles[] = {
    {"kvor32", " kvor32", " 「ヌボラ」 32Bit版 本体"},
    {"libkvordll.so", " libkvordll.so", " 「ヌボラ」 32Bit版 高速化ファイル"},
    {"kvor.html", "kvor.html", " 「ヌボラ」 32Bit版 説明ファイル"},
    {"kvordel", " kvordel", " 「ヌボラ」 32Bit版 削除ファイル"},
};

// Deleted first, in this order: the program, the help document, the engine.
inline constexpr const char* kFirstRemoved[] = {"kvor32", "kvor.html", "libkvordll.so"};
inline constexpr char kSelfName[] = "kvordel";

inline constexpr char kConfirmText[] = "アンインストールを開始します";
inline constexpr char kConfirmTitle[] = "最終確認";
inline constexpr char kFailedSuffix[] = "の削除に失敗しました";
inline constexpr char kFailedTitle[] = "削除失敗";
inline constexpr char kSettingsFailedText[] = "レジストリの削除に失敗しました";
inline constexpr char kSettingsFailedTitle[] = "キーが見付かりません";
inline constexpr char kDoneText[] =
    "「ヌボラ」 32Bit版は、再起動後削除されます。\r再起動してください";
inline constexpr char kDoneTitle[] = "削除成功";

// Started anywhere but from an installed program's folder.
inline constexpr char kNotInstalledText[] =
    "このフォルダーには「ヌボラ」 32Bit版がインストールされていません。\r削除は行いません。";

}  // namespace kvordel
